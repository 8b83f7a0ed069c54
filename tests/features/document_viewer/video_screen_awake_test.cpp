/*
 * Checks that a playing video keeps the screen awake over the session bus, and that the hold ends
 * with the playing. The first tests drive DBusScreenAwakeInhibitor alone, mostly against a fake
 * screen saver service that records the cookies it hands out and gets back. The later ones open
 * clips in the viewer with the same inhibitor and compare those two records. Bus traffic is
 * awaited with waitUntil, while the reply deadline passes only when a test advances the fake
 * clock.
 */
#include "core/time/fake_clock.h"
#include "fake_screen_saver_service.h"
#include "fake_service/wait_until.h"
#include "features/document_viewer/presentation/mpv_video_player.h"
#include "features/document_viewer/presentation/video_document_view.h"
#include "support/case_name.h"
#include "support/video_clips.h"
#include "utils/screen_awake/dbus_screen_awake_inhibitor.h"
#include "video_viewer_fixture.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, and that
// has to be the test body. The do/while makes it one statement that ends in a semicolon.
#define SKIP_WITHOUT_SCREEN_SAVER(bus)                                                             \
    do {                                                                                           \
        if (!QDBusConnection::sessionBus().isConnected())                                          \
            GTEST_SKIP() << "no session bus";                                                      \
        if (!(bus).ready())                                                                        \
            GTEST_SKIP() << "a screen saver service already runs on this bus";                     \
    } while (false)

// --- The hold over the bus ---

enum class AwakeRace { ReleaseBeforeTheAnswer, AnswerAfterTheDeadline, DestroyedWhileHeld };

struct AwakeRaceCase {
    const char *name;
    AwakeRace race;
};

class ScreenAwakeHolds : public ::testing::TestWithParam<AwakeRaceCase> {};

// Whatever overtakes what, every cookie the service hands out comes back.
TEST_P(ScreenAwakeHolds, HandBackEveryCookie)
{
    test::ScreenSaverOnBus bus;
    SKIP_WITHOUT_SCREEN_SAVER(bus);
    FakeClock clock;
    // On the heap so that one of the races can destroy it while the service goes on.
    auto inhibitor = std::make_unique<DBusScreenAwakeInhibitor>(clock);
    switch (GetParam().race) {
    case AwakeRace::ReleaseBeforeTheAnswer: {
        const quint64 id = inhibitor->inhibit(u"Playing a video"_s);
        // No events have been processed since the call, so the cookie is not known yet. The
        // inhibitor must remember the release and hand the cookie back once the answer comes.
        inhibitor->release(id);
        ASSERT_TRUE(test::waitUntil([&bus] { return bus.service.released.size() == 1; }, 5s));
        ASSERT_EQ(bus.service.inhibited.size(), 1);
        EXPECT_EQ(bus.service.released.first(), bus.service.inhibited.first().cookie);
        break;
    }
    case AwakeRace::AnswerAfterTheDeadline: {
        bus.service.holdAnswers = true;
        const quint64 id = inhibitor->inhibit(u"Playing a video"_s);
        // The call reaches the service, which keeps it unanswered.
        ASSERT_TRUE(test::waitUntil([&bus] { return bus.service.heldCalls() == 1; }, 5s));
        // From here the inhibitor has stopped waiting for the answer, and the test does not
        // release this id. The cookie in the late answer must go straight back, and cookieOf must
        // not report it.
        clock.advance(DBusScreenAwakeInhibitor::kReplyDeadline);
        bus.service.answerHeld();
        ASSERT_TRUE(test::waitUntil([&bus] { return bus.service.released.size() == 1; }, 5s));
        EXPECT_EQ(bus.service.released.first(), bus.service.inhibited.first().cookie);
        EXPECT_FALSE(inhibitor->cookieOf(id));
        break;
    }
    case AwakeRace::DestroyedWhileHeld: {
        const quint64 id = inhibitor->inhibit(u"Playing a video"_s);
        // Waits until the answer has arrived, so the hold is complete. The destructor is then what
        // sends the release.
        ASSERT_TRUE(test::waitUntil([&] { return inhibitor->cookieOf(id).has_value(); }, 5s));
        EXPECT_TRUE(bus.service.released.isEmpty());
        inhibitor.reset();
        ASSERT_TRUE(test::waitUntil([&bus] { return bus.service.released.size() == 1; }, 5s));
        EXPECT_EQ(bus.service.released.first(), bus.service.inhibited.first().cookie);
        break;
    }
    }
    // Common to the three races: one request reached the service. The size is asserted first
    // because first() needs an element.
    ASSERT_EQ(bus.service.inhibited.size(), 1);
    EXPECT_EQ(bus.service.inhibited.first().application, u"Tavrin"_s);
    EXPECT_EQ(bus.service.inhibited.first().reason, u"Playing a video"_s);
}

INSTANTIATE_TEST_SUITE_P(
    Races, ScreenAwakeHolds,
    ::testing::Values(AwakeRaceCase{"release_before_the_answer", AwakeRace::ReleaseBeforeTheAnswer},
                      AwakeRaceCase{"answer_after_the_deadline", AwakeRace::AnswerAfterTheDeadline},
                      AwakeRaceCase{"destroyed_while_held", AwakeRace::DestroyedWhileHeld}),
    test::CaseName{});

// Global because a Qt message handler is a plain function pointer and cannot capture.
int screenAwakeWarnings = 0;

void countScreenAwakeWarnings(QtMsgType type, const QMessageLogContext &context, const QString &)
{
    // The category pointer can be null, and QByteArray compares its text rather than its address.
    // Nothing is passed on to the previous handler, so other messages are dropped while this one
    // is installed.
    if (type == QtWarningMsg && context.category &&
        QByteArray(context.category) == "tavrin.utils.screenawake")
        ++screenAwakeWarnings;
}

// A desktop without the service: said once in the log, and nothing else happens.
TEST(ScreenAwakeWithoutAService, IsLoggedOnceAndIgnored)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    // interface() gives null without a connection, so the check above has to come first.
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QString::fromLatin1(DBusScreenAwakeInhibitor::kServiceName)))
        GTEST_SKIP() << "a screen saver service runs on this bus";
    FakeClock clock;
    DBusScreenAwakeInhibitor inhibitor(clock);
    screenAwakeWarnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countScreenAwakeWarnings);
    const quint64 first = inhibitor.inhibit(u"Playing a video"_s);
    const quint64 second = inhibitor.inhibit(u"Playing a video"_s);
    EXPECT_NE(first, second);
    EXPECT_NE(first, 0u);
    // Kept in a variable rather than asserted: returning from the test here would leave the
    // counting handler installed.
    const bool heard = test::waitUntil([] { return screenAwakeWarnings > 0; }, 5s);
    // Passing the deadline and releasing, even with a made-up id, must not add a second warning.
    clock.advance(DBusScreenAwakeInhibitor::kReplyDeadline);
    inhibitor.release(first);
    inhibitor.release(second);
    inhibitor.release(12345);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(heard);
    EXPECT_EQ(screenAwakeWarnings, 1);
    EXPECT_FALSE(inhibitor.cookieOf(first));
    EXPECT_FALSE(inhibitor.cookieOf(second));
}

// --- The viewer holds the screen while the video plays ---

using VideoScreenAwakeTest = test::VideoViewerTest;

TEST_F(VideoScreenAwakeTest, PlayingHoldsTheScreenAndPauseAndCloseHandTheCookieBack)
{
    SKIP_WITHOUT_VIDEO();
    test::ScreenSaverOnBus bus;
    SKIP_WITHOUT_SCREEN_SAVER(bus);
    // Set before the clip is opened, so that the viewer's requests reach the fake service.
    awake = std::make_shared<DBusScreenAwakeInhibitor>(clock);
    VideoDocumentView *view = videoOf(openClip("clip.mp4"));
    ASSERT_NE(view, nullptr);
    MpvVideoPlayer *player = view->playback().player();
    // Opening the clip is enough to start playback and with it the first request.
    ASSERT_TRUE(test::waitUntil([&bus] { return bus.service.inhibited.size() == 1; }, 15s));
    EXPECT_TRUE(view->holdsScreenAwake());
    EXPECT_TRUE(bus.service.released.isEmpty());

    player->setPaused(true);
    ASSERT_TRUE(test::waitUntil([&bus] { return bus.service.released.size() == 1; }, 5s));
    EXPECT_EQ(bus.service.released.first(), bus.service.inhibited.first().cookie);
    EXPECT_FALSE(view->holdsScreenAwake());

    player->setPaused(false);
    ASSERT_TRUE(test::waitUntil([&bus] { return bus.service.inhibited.size() == 2; }, 5s));
    const uint second = bus.service.inhibited.last().cookie;
    // Resuming makes a new request with its own cookie; the one from before the pause has already
    // gone back.
    EXPECT_NE(second, bus.service.inhibited.first().cookie);

    // Closing the viewer goes through the view's end.
    delete view;
    // The video was not paused again, so it is the view's destruction that returns the second
    // cookie.
    ASSERT_TRUE(test::waitUntil([&bus] { return bus.service.released.size() == 2; }, 5s));
    EXPECT_EQ(bus.service.released.last(), second);
}

struct AwakeEndCase {
    const char *name;
    const char *file;
};

class VideoScreenAwakeEnds
    : public test::VideoViewerTest
    , public ::testing::WithParamInterface<AwakeEndCase> {};

// The end of the clip and a file that fails both let the screen go.
TEST_P(VideoScreenAwakeEnds, LetTheScreenGo)
{
    SKIP_WITHOUT_VIDEO();
    test::ScreenSaverOnBus bus;
    SKIP_WITHOUT_SCREEN_SAVER(bus);
    awake = std::make_shared<DBusScreenAwakeInhibitor>(clock);
    VideoDocumentView *view = videoOf(openClip(GetParam().file));
    ASSERT_NE(view, nullptr);
    MpvVideoPlayer *player = view->playback().player();
    // One wait serves both rows: the clip reaches its end, the other file fails.
    ASSERT_TRUE(test::waitUntil(
        [player, view] { return player->hasEnded() || view->playback().failed(); }, 15s));
    EXPECT_FALSE(view->holdsScreenAwake());
    // Every cookie handed out came back.
    ASSERT_TRUE(test::waitUntil(
        [&bus] { return bus.service.released.size() == bus.service.inhibited.size(); }, 5s));
    // In any order: under load a late cookie is handed back after a newer one.
    QList<uint> handedOut;
    for (const auto &inhibit : bus.service.inhibited)
        handedOut.append(inhibit.cookie);
    // Sorted copies match whatever the order was: 1, 2 handed out and 2, 1 handed back compare
    // equal. The equal counts above would not notice a wrong cookie or one returned twice in place
    // of another.
    QList<uint> handedBack = bus.service.released;
    std::sort(handedOut.begin(), handedOut.end());
    std::sort(handedBack.begin(), handedBack.end());
    EXPECT_EQ(handedBack, handedOut);
}

INSTANTIATE_TEST_SUITE_P(Files, VideoScreenAwakeEnds,
                         ::testing::Values(AwakeEndCase{"the_end", "clip.mp4"},
                                           AwakeEndCase{"a_failing_file", "noise.mp4"}),
                         test::CaseName{});

} // namespace
} // namespace tavrin
