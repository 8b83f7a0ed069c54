/*
 * Pins how long toasts live, when a repeated text is dropped, how one toast replaces another and
 * where toasts appear. Time comes from a fake clock, so limits are checked to the millisecond. An
 * accepted toast gets its card after the frame and its life runs from then, which is why tests
 * call flush() between showing a toast and moving the clock. The dedup window runs from the show
 * itself.
 */
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/overlay_host.h"
#include "ui_kit_fixture.h"

#include <QLabel>
#include <QPointer>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

class ToastTest : public test::UiKitTest {
protected:
    // Gives a null string when there is no card or no title label, so a missing toast fails the
    // comparison instead of crashing the test.
    static QString shownTitle()
    {
        QWidget *card = AppToast::liveCard();
        if (!card)
            return {};
        auto *title = card->findChild<QLabel *>(u"toastTitle"_s);
        return title ? title->text() : QString();
    }
    static AppToast::Options error()
    {
        AppToast::Options o;
        o.isError = true;
        return o;
    }
};

TEST_F(ToastTest, InfoToastLivesOneAndAHalfSeconds)
{
    AppToast::show(u"Saved"_s);
    flush();
    EXPECT_EQ(shownTitle(), u"Saved"_s);
    // One millisecond short of the limit; the further 1 ms below lands exactly on 1500, where the
    // toast must already be gone.
    clock.advance(1499ms);
    EXPECT_EQ(AppToast::liveMessage(), u"Saved"_s);
    clock.advance(1ms);
    flush();
    EXPECT_FALSE(AppToast::liveMessage().has_value());
    EXPECT_EQ(AppToast::visibleCardCount(), 0);
}

TEST_F(ToastTest, ErrorToastLivesTwoSecondsEvenWhenAlsoSuccess)
{
    AppToast::Options o = error();
    // With both flags set, the error's two seconds win.
    o.isSuccess = true;
    AppToast::show(u"Failed"_s, o);
    flush();
    clock.advance(1999ms);
    EXPECT_EQ(AppToast::liveMessage(), u"Failed"_s);
    clock.advance(1ms);
    EXPECT_FALSE(AppToast::liveMessage().has_value());
}

TEST_F(ToastTest, SameTextWithinTwoSecondsShowsOnce)
{
    AppToast::show(u"Copied"_s);
    flush();
    // 1900 ms is past the card's 1500 ms life but inside the 2000 ms window, so only the dedup
    // rule can drop the second show.
    clock.advance(1900ms);
    flush();
    EXPECT_FALSE(AppToast::liveMessage().has_value());
    AppToast::show(u"Copied"_s);
    flush();
    EXPECT_FALSE(AppToast::liveMessage().has_value());
    EXPECT_EQ(AppToast::visibleCardCount(), 0);
    // Now exactly 2000 ms after the first show, and the text is accepted. The refused attempt at
    // 1900 ms therefore did not restart the window.
    clock.advance(100ms);
    AppToast::show(u"Copied"_s);
    flush();
    EXPECT_EQ(AppToast::liveMessage(), u"Copied"_s);
}

TEST_F(ToastTest, NewTextReplacesTheCardAtOnce)
{
    AppToast::show(u"First"_s);
    flush();
    // "First" would end at 1500 ms. "Second" appears at 500 ms, so the last check, 1499 ms later,
    // falls at 1999 ms and fails if the old timer was kept.
    clock.advance(500ms);
    AppToast::show(u"Second"_s);
    flush();
    EXPECT_EQ(AppToast::visibleCardCount(), 1);
    EXPECT_EQ(shownTitle(), u"Second"_s);
    // The second toast has its own full life.
    clock.advance(1499ms);
    EXPECT_EQ(AppToast::liveMessage(), u"Second"_s);
}

TEST_F(ToastTest, SeveralShowsInOneFrameLeaveOnlyTheLast)
{
    // No flush between the calls, so all three wait for the same frame and a single card is built,
    // for the last text.
    AppToast::show(u"One"_s);
    AppToast::show(u"Two"_s);
    AppToast::show(u"Three"_s);
    flush();
    EXPECT_EQ(AppToast::visibleCardCount(), 1);
    EXPECT_EQ(shownTitle(), u"Three"_s);
}

TEST_F(ToastTest, LiveTextIsDroppedEvenAfterTheWindow)
{
    AppToast::show(u"Busy"_s, error());
    clock.advance(1ms); // the card's life starts after the frame, the dedup window at the show
    flush();
    // A QPointer turns null if the card is deleted, so a replacement card cannot pass for the
    // first one below.
    QPointer<QWidget> first = AppToast::liveCard();
    ASSERT_FALSE(first.isNull());
    // The clock now stands 2000 ms after the show but 1999 ms after the frame.
    clock.advance(1999ms);
    // The dedup window is over (2 s from the show); the live card is not (2 s from its frame),
    // so only the live text keeps the same text out.
    AppToast::show(u"Busy"_s, error());
    flush();
    EXPECT_EQ(AppToast::liveCard(), first.data());
    EXPECT_EQ(AppToast::visibleCardCount(), 1);
    clock.advance(1ms);
    flush();
    EXPECT_FALSE(AppToast::liveMessage().has_value()) << "the first card's life, not a new one";
}

TEST_F(ToastTest, SessionExpiredOnlyThroughItsOwnCall)
{
    AppToast::show(AppToast::kSessionExpiredText);
    flush();
    EXPECT_FALSE(AppToast::liveMessage().has_value());
    // Succeeds at the same clock time, so the plain show refused above must not block this text
    // through dedup.
    AppToast::showSessionExpired();
    flush();
    EXPECT_EQ(AppToast::liveMessage(), AppToast::kSessionExpiredText);
    clock.advance(2s);
    EXPECT_FALSE(AppToast::liveMessage().has_value());
}

TEST_F(ToastTest, NoConnectionTextSuppressedOnlyWhileKnownOffline)
{
    // Three states count: false is known offline, true is online, and no value is unknown. Only
    // known offline suppresses the text.
    std::optional<bool> online = false;
    AppToast::setConnectivitySource([&online] { return online; });
    AppToast::show(AppToast::kNoConnectionText, error());
    flush();
    EXPECT_FALSE(AppToast::liveMessage().has_value());
    // The source is asked again at the next show, so changing the variable is enough. The
    // suppressed attempt does not block this one, though no time has passed.
    online.reset();
    AppToast::show(AppToast::kNoConnectionText, error());
    flush();
    EXPECT_EQ(AppToast::liveMessage(), AppToast::kNoConnectionText);
}

TEST_F(ToastTest, TheOfflineBannerTakesDownANoConnectionToastShownBeforeIt)
{
    AppToast::show(AppToast::kNoConnectionText, error());
    flush();
    ASSERT_EQ(AppToast::liveMessage(), AppToast::kNoConnectionText);
    AppToast::withdrawNoConnection();
    flush();
    EXPECT_FALSE(AppToast::liveMessage().has_value());
    EXPECT_EQ(AppToast::visibleCardCount(), 0);

    AppToast::show(u"Saved"_s);
    flush();
    AppToast::withdrawNoConnection();
    EXPECT_EQ(AppToast::liveMessage(), u"Saved"_s) << "another toast stays";
}

TEST_F(ToastTest, TapClosesAndFreesTheSlot)
{
    AppToast::show(u"Tap me"_s);
    flush();
    QWidget *card = AppToast::liveCard();
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton);
    flush();
    EXPECT_FALSE(AppToast::liveMessage().has_value());
    // Still inside the dedup window; once 2 s have passed since the show it
    // may come again.
    AppToast::show(u"Tap me"_s);
    EXPECT_FALSE(AppToast::liveMessage().has_value());
    clock.advance(2s);
    AppToast::show(u"Tap me"_s);
    // Read without a flush: an accepted toast is reported as live before its card is up.
    EXPECT_EQ(AppToast::liveMessage(), u"Tap me"_s);
}

TEST_F(ToastTest, FullScreenClaimMovesToastsTopLeft)
{
    QObject viewerA;
    QObject viewerB;
    AppToast::show(u"Right"_s);
    flush();
    // The left edge lies beyond the middle, 640 px in the fixture's window.
    EXPECT_GT(AppToast::liveCard()->x(), window->width() / 2);
    AppToast::claimAlignment(&viewerA);
    AppToast::claimAlignment(&viewerB);
    // Claims are kept per owner. The second viewer still holds one, so the corner stays top left
    // until that is released too.
    AppToast::releaseAlignment(&viewerA);
    EXPECT_EQ(AppToast::alignment(), AppToast::Corner::TopLeft);
    AppToast::show(u"Left"_s);
    flush();
    EXPECT_LT(AppToast::liveCard()->x(), window->width() / 2);
    AppToast::releaseAlignment(&viewerB);
    EXPECT_EQ(AppToast::alignment(), AppToast::Corner::TopRight);
}

// A toast asked for before any window exists (a start-up failure) waits for
// the root navigator instead of counting as shown: it appears then, once.
TEST_F(ToastTest, ToastBeforeTheWindowIsShownOnceTheWindowExists)
{
    // Destroying the window also clears the root navigator, which brings about the state before
    // start-up.
    window.reset();
    flush();
    ASSERT_EQ(Navigator::root(), nullptr);
    AppToast::show(u"Offline copy opened"_s);
    // Only the newest waiting toast is kept, so the first text never gets a card.
    AppToast::show(u"Could not load the settings"_s, error());
    flush();
    EXPECT_FALSE(AppToast::liveMessage().has_value());

    // Stored in the fixture's member so that TearDown destroys it like the usual window.
    window = std::make_unique<Navigator>();
    window->setAsRoot();
    window->resize(1280, 800);
    window->show();
    flush();
    EXPECT_EQ(shownTitle(), u"Could not load the settings"_s);
    EXPECT_EQ(AppToast::visibleCardCount(), 1);
    // The error's two seconds count from its appearance, not from the time spent waiting for a
    // window.
    clock.advance(2000ms);
    flush();
    EXPECT_EQ(AppToast::visibleCardCount(), 0);
}

TEST(ToastDedup, PrunesOldAndFutureEntries)
{
    // This test has no fixture, so it clears the shared toast state itself, before and after.
    AppToast::reset();
    const Instant t0 = Instant::fromSecs(1000);
    EXPECT_TRUE(AppToast::reserveDedupSlot(u"x"_s, t0));
    // One microsecond short of two seconds is still refused; exactly two seconds is accepted and
    // becomes the new entry.
    EXPECT_FALSE(AppToast::reserveDedupSlot(u"x"_s, t0 + 1999999us));
    EXPECT_TRUE(AppToast::reserveDedupSlot(u"x"_s, t0 + 2000000us));
    // A clock that jumped back: the entry is "from the future" and pruned.
    EXPECT_TRUE(AppToast::reserveDedupSlot(u"x"_s, t0));
    AppToast::reset();
}

} // namespace
} // namespace tavrin
