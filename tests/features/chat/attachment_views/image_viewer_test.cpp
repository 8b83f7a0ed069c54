/*
 * Drives the full-screen image viewer, the disappearing image message and the download controls as
 * a user would, with keys, wheel and clicks. Each test opens a view over the fixture's container,
 * waits for real loading and service answers with waitUntil and pump, and then reads the view's
 * state. Countdowns and animations follow the test clock and are checked at exact times after
 * advancing it. A disappearing image needs its clock running on the service before it may be seen,
 * so those tests also count the requests the service received.
 */
#include "attachment_views_fixture.h"

#include "features/chat/presentation/attachment_views/attachment_download_indicator.h"
#include "features/chat/presentation/attachment_views/image_message_widget.h"
#include "features/chat/presentation/attachment_views/image_viewer.h"
#include "features/chat/presentation/attachment_views/image_viewer_chrome.h"
#include "support/case_name.h"
#include "support/next_timer.h"

#include <QJsonArray>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

class ImageViewerTest : public AttachmentViews {
protected:
    /// Opens the viewer as a tap would and waits until its picture is decoded.
    ImageViewerRoute *open(ImageViewerOptions options)
    {
        // Started detached so that the test goes on while the viewer is open, with the waiting
        // done below.
        startDetached(showFullScreenImage(m_container.get(), QPointer<QWidget>(m_window.get()),
                                          std::move(options)));
        ImageViewerRoute *route = nullptr;
        // EXPECT and not ASSERT, because a fatal assertion cannot leave a function that returns a
        // value. The result may therefore be null after a failure, and callers check it. Waiting
        // for the decoded picture matters: zoom keys sent earlier would find a photo that cannot
        // zoom yet.
        EXPECT_TRUE(waitUntil([&] {
            pump();
            route = m_window->findChild<ImageViewerRoute *>();
            return route && route->shownPhoto() && route->shownPhoto()->zoom().canZoomIn() &&
                   !route->shownPhoto()->findChild<CommonCachedImage *>()->picture().isNull();
        }));
        return route;
    }

    /// Opens the pager over a running disappearing message's own images on `shown`.
    ImageViewerRoute *openClockedPager(const QList<Attachment> &images, int shown, qint64 seconds)
    {
        const QString id = postDisappearing(seconds);
        // The clock has to run before the viewer opens, as it would after a tap on the message.
        // The task must report success, or the countdown would have nothing to follow.
        EXPECT_TRUE(runTask(
            m_container->read(messageExpiryNotifierProvider(kRoom).notifier()).start(id, seconds)));
        ImageViewerOptions options;
        options.attachment = images[shown];
        options.slug = kRoom;
        options.expiringMessageId = id;
        options.autoDeleteSeconds = seconds;
        // The message's own images become the pages, so these tests do not depend on the
        // conversation's gallery.
        options.messageImages = images;
        return open(options);
    }

    // Sends a key press straight to the target and returns when it has been handled. With repeat
    // set it looks like a key held down.
    static void key(QWidget *target, int k, bool repeat = false)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(target, &press);
    }

    // A wheel turn over the middle of the target. The angle is in eighths of a degree, so 120 is
    // one notch of a common mouse; the pixel delta is left empty so that the handler has to work
    // from the angle.
    static void wheel(QWidget *target, int angle)
    {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }
};

TEST_F(ImageViewerTest, KeysZoomInOutAndBackAndRepeatsAreIgnored)
{
    ImageViewerOptions options;
    options.attachment = image(u"a1"_s);
    ImageViewerRoute *viewer = open(options);
    ASSERT_TRUE(viewer);
    EXPECT_FALSE(viewer->isPager()); // no conversation: the single body
    ViewerZoom &zoom = viewer->shownPhoto()->zoom();
    key(viewer, Qt::Key_Plus);
    EXPECT_NEAR(zoom.zoom(), 1.25, 1e-9);
    key(viewer, Qt::Key_Plus, true); // held down: once only
    EXPECT_NEAR(zoom.zoom(), 1.25, 1e-9);
    key(viewer, Qt::Key_Equal);
    // Each step multiplies by 1.25: 1.25 × 1.25 = 1.5625, and minus divides by it again. The
    // equals key counts as plus, so no Shift is needed.
    EXPECT_NEAR(zoom.zoom(), 1.5625, 1e-9);
    key(viewer, Qt::Key_Minus);
    EXPECT_NEAR(zoom.zoom(), 1.25, 1e-9);
    key(viewer, Qt::Key_0);
    // Exact on purpose: the key sets the factor back to 1 instead of dividing down to it, which
    // could leave a rounding error.
    EXPECT_EQ(zoom.zoom(), 1.0);
    // The bar's zoom buttons follow the factor.
    auto *zoomOut = viewer->findChild<ViewerRoundButton *>(u"imageViewerZoomOut"_s);
    ASSERT_TRUE(zoomOut);
    // At the fitted size there is nothing to zoom out to, so the button has no action until the
    // next plus.
    EXPECT_FALSE(zoomOut->hasAction());
    key(viewer, Qt::Key_Plus);
    EXPECT_TRUE(zoomOut->hasAction());
}

TEST_F(ImageViewerTest, WheelZoomsByEToTheScrollOverTwoHundred)
{
    ImageViewerOptions options;
    options.attachment = image(u"a1"_s);
    ImageViewerRoute *viewer = open(options);
    ASSERT_TRUE(viewer);
    ImageViewerPhoto *photo = viewer->shownPhoto();
    wheel(photo, 120); // one notch up: 100 px of scroll
    // 100 / 200 gives a factor of e to the power 0.5, about 1.65.
    EXPECT_NEAR(photo->zoom().zoom(), std::exp(0.5), 1e-6);
    // Two notches are -200 px, a factor of about 0.37; 1.65 × 0.37 is about 0.61, which is held at
    // 1.
    wheel(photo, -240); // two notches down: back to fitted, never below
    EXPECT_EQ(photo->zoom().zoom(), 1.0);
    // Ten notches would be e to the power 5, about 148, so the result has to stop at the limit.
    for (int i = 0; i < 10; ++i)
        wheel(photo, 120);
    EXPECT_EQ(photo->zoom().zoom(), ViewerZoom::kMaxZoom);
}

TEST_F(ImageViewerTest, ResizingResetsEveryZoomedPageAndArrowsStopAtTheEnds)
{
    const QList<Attachment> images{image(u"a1"_s), image(u"a2"_s, u"tall.png"_s), image(u"a3"_s)};
    ImageViewerRoute *viewer = openClockedPager(images, 1, 30);
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isPager());
    EXPECT_EQ(viewer->pageCount(), 3);
    EXPECT_EQ(viewer->shownIndex(), 1); // the tapped image
    // The same value that viewerTopInset gives for 30: a message with this window leaves room
    // above the picture.
    EXPECT_EQ(viewer->topInset(), 136);
    // Zooms the middle page and then leaves it, so that a zoomed page which is not shown exists
    // when the window is resized.
    key(viewer, Qt::Key_Plus);
    key(viewer, Qt::Key_Right);
    EXPECT_EQ(viewer->shownIndex(), 2);
    // The next page loads its own picture, and a plus sent before it is decoded would not zoom.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return viewer->shownPhoto()->zoom().canZoomIn();
    }));
    key(viewer, Qt::Key_Plus);
    // Right on the last page goes to the zoom keys, which ignore it.
    key(viewer, Qt::Key_Right);
    EXPECT_EQ(viewer->shownIndex(), 2);
    // Both pages must be zoomed before the resize, or the check for a reset would prove nothing.
    EXPECT_GT(viewer->photoAt(1)->zoom().zoom(), 1.0);
    EXPECT_GT(viewer->photoAt(2)->zoom().zoom(), 1.0);
    m_window->resize(1100, 760);
    // Delivers the resize and layout events before the factors are read.
    pump();
    EXPECT_EQ(viewer->photoAt(1)->zoom().zoom(), 1.0); // not shown, reset too
    EXPECT_EQ(viewer->photoAt(2)->zoom().zoom(), 1.0);
    auto *strip = viewer->findChild<ImageViewerStrip *>();
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->current(), 2);
}

TEST_F(ImageViewerTest, APageChangeSlidesInAndTheStripGlidesToTheNewPage)
{
    // Enough images that the strip scrolls.
    QList<Attachment> images;
    // All twenty share one picture; only the ids differ, as the test is about positions and not
    // content.
    for (int i = 0; i < 20; ++i)
        images.append(image(u"s%1"_s.arg(i)));
    // A window of 600 s keeps the message from expiring while the test advances the clock.
    ImageViewerRoute *viewer = openClockedPager(images, 0, 600);
    ASSERT_TRUE(viewer);
    // The fixture turns motion off; these moves are what this test watches.
    themeController().setMotionEnabled(true);
    const auto settle = [&](std::chrono::milliseconds d) {
        m_clock.advance(d);
        pump();
    };
    // Lets earlier movement end, so that the slide below is measured from rest.
    settle(300ms);
    ImageViewerPhoto *first = viewer->photoAt(0);
    ASSERT_TRUE(first);
    const int areaWidth = first->width();
    ASSERT_GT(areaWidth, 100);

    key(viewer, Qt::Key_Right);
    // Runs the posted work without moving time, so the slide is still at its first frame.
    pump();
    // The new page is the shown one at once and comes in from the right.
    EXPECT_EQ(viewer->shownIndex(), 1);
    EXPECT_EQ(viewer->leavingPhoto(), first);
    ImageViewerPhoto *second = viewer->photoAt(1);
    ASSERT_TRUE(second);
    EXPECT_TRUE(first->isVisible());
    // The new page starts just beyond the right edge, with two pixels allowed for rounding.
    EXPECT_GE(second->x(), areaWidth - 2);
    settle(128ms);
    // About half way (the frame at 128 of 250 ms) the ease-in-out has covered about half.
    EXPECT_NEAR(second->x(), areaWidth / 2.0, areaWidth * 0.05);
    // The old page leaves to the left by the same distance: with an area 1280 wide, the two stand
    // near 640 and -640.
    EXPECT_NEAR(first->x(), -areaWidth / 2.0, areaWidth * 0.05);
    // 128 + 150 = 278 ms is past the 250 ms of the slide, so the new page must rest at 0 and the
    // old one be hidden.
    settle(150ms);
    EXPECT_EQ(viewer->leavingPhoto(), nullptr);
    EXPECT_EQ(second->x(), 0);
    EXPECT_FALSE(first->isVisible());

    auto *strip = viewer->findChild<ImageViewerStrip *>();
    ASSERT_TRUE(strip);
    const int before = strip->scrollOffset();
    // Jumps from page 1 to page 15, far enough that the strip has to scroll to show the new
    // thumbnail.
    viewer->goToPage(15);
    pump();
    EXPECT_EQ(strip->current(), 15);
    // The target is set at once while the offset follows with the clock, which lets the test tell
    // a glide from a jump.
    const int target = strip->scrollTarget();
    ASSERT_GT(target, before) << "page 15 lies beyond the strip's first view";
    EXPECT_EQ(strip->scrollOffset(), before) << "the strip glides, it does not jump";
    settle(100ms);
    // Strictly between start and target after 100 ms, so neither a jump nor a strip that stands
    // still passes.
    EXPECT_GT(strip->scrollOffset(), before);
    EXPECT_LT(strip->scrollOffset(), target);
    // 100 + 150 = 250 ms completes the glide, and the offset must match the target exactly.
    settle(150ms);
    EXPECT_EQ(strip->scrollOffset(), target);
}

TEST_F(ImageViewerTest, ABrokenImageShowsTheFailureWithRetryAndKeepsZoomKeys)
{
    ImageViewerOptions options;
    options.attachment = image(u"broken"_s, u"corrupt.png"_s);
    // open() is not used here: it waits for a decoded picture, and this one never decodes.
    startDetached(
        showFullScreenImage(m_container.get(), QPointer<QWidget>(m_window.get()), options));
    QWidget *failure = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        pump();
        // Assigns while testing, so the widget found by the last try can be used after the wait.
        return (failure = shown(u"imageViewerFailure"_s)) != nullptr;
    }));
    EXPECT_TRUE(failure->findChild<QWidget *>(u"imageViewerRetry"_s));
    EXPECT_TRUE(shown(u"imageViewerActionBar"_s));
}

TEST_F(ImageViewerTest, TheConversationsGalleryOpensOnTheTappedImageAndGrowsInFront)
{
    // Image n of the room (1 newest ... 60 oldest), 30 a page on the message search.
    QList<QJsonObject> rows;
    // Higher n means older: n = 1 gets id 2059 and the latest time, n = 60 gets id 2000 and a time
    // 59 minutes earlier.
    for (int n = 1; n <= 60; ++n) {
        rows.append(QJsonObject{
            {u"id"_s, QString::number(2000 + 60 - n)},
            {u"slug"_s, kRoom},
            {u"message"_s, QString()},
            {u"created_at"_s, Instant::fromSecs(1700000000 + (60 - n) * 60).toIsoString()},
            {u"attachments"_s,
             QJsonArray{
                 QJsonObject{{u"id"_s, u"img-%1"_s.arg(n)},
                             {u"type"_s, u"image"_s},
                             {u"file_url"_s, u"https://files.example/photo.jpg?n=%1"_s.arg(n)}}}}});
    }
    m_gallery->bySlug.insert(kRoom, rows);
    // Id and address match the row for n = 1, so the viewer can find the tapped image again among
    // the pages.
    Attachment tapped;
    tapped.id = u"img-1"_s;
    tapped.type = AttachmentType::Image;
    tapped.fileUrl = u"https://files.example/photo.jpg?n=1"_s;
    ImageViewerOptions options;
    options.attachment = tapped;
    options.slug = kRoom;
    startDetached(
        showFullScreenImage(m_container.get(), QPointer<QWidget>(m_window.get()), options));
    pump();
    // Looked up after a single pump, before the gallery's answer is awaited; waiting longer here
    // could miss the loading state.
    ImageViewerRoute *viewer = m_window->findChild<ImageViewerRoute *>();
    ASSERT_TRUE(viewer);
    // The single view with the pill until the gallery answers.
    EXPECT_TRUE(viewer->galleryLoading());
    EXPECT_FALSE(viewer->isPager());
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return viewer->isPager();
    }));
    EXPECT_EQ(viewer->pageCount(), 30);
    // Pages run from oldest to newest, so with 30 loaded the image tapped, img-1, is at index 29.
    EXPECT_EQ(viewer->shownIndex(), 29); // the newest is the last page
    EXPECT_EQ(m_gallery->askedPages, QList<int>({1}));

    viewer->goToPage(3); // near the oldest shown: older images are asked for
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return viewer->pageCount() == 60;
    }));
    // Thirty older images were put in front, so index 3 becomes 3 + 30 = 33. The picture in view
    // stays the same: index 3 of 30 was img-27, and index 33 of 60 is img-27 as well.
    EXPECT_EQ(viewer->shownIndex(), 33);
    EXPECT_EQ(viewer->shownPhoto()->attachment().id, u"img-27"_s);
    // Each page was asked for once and in order; a repeated request would show up here.
    EXPECT_EQ(m_gallery->askedPages, QList<int>({1, 2}));
}

/// A disappearing image of a peer: its clock starts on the service before it shows.
class DisappearingImage : public AttachmentViews {
protected:
    // Puts the message widget into the window at a fixed size and shows it. The window owns it as
    // its parent. The list must not be empty, since the first image becomes the one on display,
    // and all of them become the viewer's pages.
    ImageMessageWidget *showMessage(const QString &messageId, qint64 window,
                                    QList<Attachment> images)
    {
        ImageMessageOptions o;
        o.attachment = images.first();
        o.slug = kRoom;
        o.messageId = messageId;
        o.autoDeleteSeconds = window;
        o.galleryImages = images;
        auto *w = new ImageMessageWidget(*m_container, std::move(o), m_window.get());
        w->resize(300, 220);
        w->show();
        pump();
        return w;
    }

    // The viewer now open in the window, or null. It is looked up anew each time, because a viewer
    // can close and be deleted.
    ImageViewerRoute *viewer() const { return m_window->findChild<ImageViewerRoute *>(); }

    /// Taps and waits until the service answered the clock's start.
    void tapAndSettle(ImageMessageWidget *w)
    {
        // Clicks near the top left corner, away from a retry button in the middle.
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        // The wait also ends when no failure is shown, so it does not prove that the viewer
        // opened. Callers wait for the result they need afterwards.
        ASSERT_TRUE(waitUntil([&] {
            pump();
            return !w->showsClockFailure() || viewer() ||
                   w->findChild<QWidget *>(u"imageClockRetry"_s)->isVisible();
        }));
        pump();
    }
};

// How the start of the clock fails: offline drops the connection, otherwise the service answers
// with status 500.
struct RefusalCase {
    const char *name;
    bool offline;
};

// Takes the parameter through WithParamInterface, because TestWithParam would bring in a second
// test base class beside the fixture.
class DisappearingImageRefused
    : public DisappearingImage
    , public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DisappearingImageRefused, KeepsTheVeilSaysWhyAndOpensOnRetry)
{
    // The message exists on the service, but no clock runs for it yet.
    const QString id = postDisappearing(30);
    const Attachment a = image(u"d1"_s);
    ImageMessageWidget *w = showMessage(id, 30, {a});
    EXPECT_TRUE(w->isClocked());
    EXPECT_TRUE(w->isVeiled());
    const QString start = u"/message/{id}/auto-delete/start"_s;
    // Twenty scripted failures are more than the retries use up, so each try fails until the
    // scripts are cleared.
    if (GetParam().offline)
        m_service.script("POST", start, FakeAnswer::reset(), 20);
    else
        m_service.script("POST", start, FakeResponse::message(500, u"No"_s), 20);
    // The tap sends the first try; the loop below brings the later ones about by moving the clock.
    tapAndSettle(w);
    // A retried request waits on the clock, at most 1 s × 2² before the third
    // try; time moves to those waits, never as far as a transfer's time-out.
    constexpr std::chrono::seconds kLongestRetryWait{4};
    ASSERT_TRUE(waitUntil([&] {
        advanceToNextTimerWithin(m_clock, kLongestRetryWait);
        pump();
        return w->findChild<QWidget *>(u"imageClockRetry"_s)->isVisible();
    }));
    EXPECT_FALSE(viewer()) << "the image must not show without a running clock";
    EXPECT_TRUE(w->isVeiled());
    EXPECT_TRUE(w->showsClockFailure());
    // No clock was recorded on this side either; otherwise the message could run out without
    // having been seen.
    EXPECT_FALSE(m_container->read(messageExpiryNotifierProvider(kRoom)).clockFor(id));

    // Back online: the retry starts the clock, lifts the veil and opens the viewer.
    m_service.api().clearScripts();
    // The same widget recovers without being built again, so the retry has to undo the failure
    // state itself.
    QTest::mouseClick(w->findChild<QWidget *>(u"imageClockRetry"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return viewer() != nullptr;
    }));
    EXPECT_FALSE(w->isVeiled());
    EXPECT_FALSE(w->showsClockFailure());
    EXPECT_TRUE(m_container->read(messageExpiryNotifierProvider(kRoom)).clockFor(id));
}

INSTANTIATE_TEST_SUITE_P(ImageMessage, DisappearingImageRefused,
                         ::testing::Values(RefusalCase{"refused", false},
                                           RefusalCase{"offline", true}),
                         CaseName{});

TEST_F(DisappearingImage, CountdownColoursFollowTheClockAndTheViewerClosesWhenItFires)
{
    // With a window of 10 s each second is a tenth of the bar, which makes the fractions below
    // easy to follow.
    const QString id = postDisappearing(10);
    const QList<Attachment> images{image(u"d1"_s), image(u"d2"_s, u"tall.png"_s), image(u"d3"_s)};
    ImageMessageWidget *w = showMessage(id, 10, images);
    tapAndSettle(w);
    // The countdown has no value until the clock's start is answered, so time must not be moved
    // before this holds.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return viewer() && viewer()->countdown() && viewer()->countdown()->shownFraction();
    }));
    ImageViewerRoute *route = viewer();
    EXPECT_EQ(route->pageCount(), 3);
    EXPECT_EQ(route->shownIndex(), 0);
    // A second opening asks the service nothing more.
    EXPECT_EQ(m_service.requests("POST", u"/message/{id}/auto-delete/start"_s).size(), 1);
    // Stays usable only while the route lives, and is not touched after the clock fires below.
    ImageViewerCountdownBar *bar = route->countdown();
    // The fixture turns motion off; the bar's glide is what this test watches.
    themeController().setMotionEnabled(true);
    // Half-second steps, so that each tick's repaint runs at its own time.
    const auto at = [&](std::chrono::milliseconds elapsed) {
        // 2500 ms becomes five steps of 500; a rest shorter than 500 would be a last, shorter
        // step. One large advance would let several ticks pass before a repaint.
        for (auto left = elapsed; left.count() > 0; left -= 500ms) {
            m_clock.advance(std::min<std::chrono::milliseconds>(left, 500ms));
            pump();
        }
    };
    // Each tick aims the bar a second ahead and glides it there over that
    // second: at a tick it shows what is left now.
    at(3s);
    // At 3 s, 0.7 is left and shown while the bar already heads for 0.6, the value at 4 s. 0.7 is
    // High, and the label reads the 7 s left.
    EXPECT_NEAR(*bar->targetFraction(), 0.6, 1e-6);
    EXPECT_NEAR(*bar->shownFraction(), 0.7, 0.01);
    EXPECT_EQ(bar->band(), attachment_rules::CountdownBand::High);
    EXPECT_EQ(bar->label(), u"7s"_s);
    at(500ms);
    // At 3.5 s the bar is half way from 0.7 to 0.6.
    EXPECT_NEAR(*bar->shownFraction(), 0.65, 0.01) << "the bar moves between ticks";
    at(2500ms);
    // 3 + 0.5 + 2.5 = 6 s have passed, so 0.4 is left, which lies in the Mid band.
    EXPECT_NEAR(*bar->shownFraction(), 0.4, 0.01);
    EXPECT_EQ(bar->band(), attachment_rules::CountdownBand::Mid);
    at(1500ms);
    // At 7.5 s the bar is half way from 0.3 to 0.2, and 0.25 is below the limit of 0.3 for Low.
    EXPECT_NEAR(*bar->shownFraction(), 0.25, 0.01);
    EXPECT_EQ(bar->band(), attachment_rules::CountdownBand::Low)
        << "the colour follows the value shown";
    // The route may be deleted when it closes. The guarded pointer turns null then, where the
    // plain one would dangle.
    QPointer<ImageViewerRoute> alive(route);
    // 7.5 + 2.5 = 10 s, exactly the window.
    at(2500ms); // the clock fires: the message is deleted on the service and the viewer closes
    ASSERT_TRUE(waitUntil([&] {
        pump();
        // Either sign of closing counts, as the route may still be on its way out or already be
        // gone.
        return !alive || alive->isLeaving();
    }));
    // One request only: the end of the clock must not delete the message twice.
    EXPECT_EQ(m_service.requests("DELETE", u"/message/"_s + id + u"/auto-delete"_s).size(), 1);
}

TEST_F(DisappearingImage, OwnAndPinnedCopiesAreNeitherBlurredNorClocked)
{
    ImageMessageOptions own;
    own.attachment = image(u"o1"_s);
    own.isMe = true;
    // Slug, id and window are all set, so being the user's own message is the only thing that
    // keeps it from being clocked.
    own.slug = kRoom;
    own.messageId = u"m-own"_s;
    own.autoDeleteSeconds = 30;
    // On the stack although it has a parent: it is destroyed first at the end of the test and
    // takes itself off the window's list of children.
    ImageMessageWidget mine(*m_container, own, m_window.get());
    EXPECT_FALSE(mine.isClocked());
    EXPECT_FALSE(mine.isVeiled());
    ImageMessageOptions pinned = own;
    // No longer the user's own, but without a message id and window, as for an entry in the pinned
    // list.
    pinned.isMe = false;
    pinned.messageId.reset();
    pinned.autoDeleteSeconds.reset();
    ImageMessageWidget fromPins(*m_container, pinned, m_window.get());
    EXPECT_FALSE(fromPins.isVeiled());
    // Building either widget must not have asked the service to start a clock.
    EXPECT_TRUE(m_service.requests("POST", u"/message/{id}/auto-delete/start"_s).isEmpty());
}

// A download state and the accessible name the indicator must have in it, which tells what a click
// would do.
struct IndicatorCase {
    const char *name;
    FileDownloadState state;
    QString accessible;
};

class DownloadIndicatorStates
    : public AttachmentViews
    , public ::testing::WithParamInterface<IndicatorCase> {};

TEST_P(DownloadIndicatorStates, ShowsTheStateWithItsTooltip)
{
    const Attachment a = image(u"f1"_s, u"report.pdf"_s);
    // Built while the id has no state yet. The state is set afterwards, so the test also covers
    // the update of an indicator that already exists.
    AttachmentDownloadIndicator indicator(*m_container, a, theme().scheme.onSurface,
                                          m_window.get());
    setDownload(a.id, GetParam().state);
    pump();
    EXPECT_EQ(indicator.downloadState(), GetParam().state);
    // A tooltip is there when there is progress or a saved path to tell about: for running, paused
    // and saved, but not for idle.
    EXPECT_EQ(indicator.hasTooltip(), GetParam().state.progress || GetParam().state.savedPath);
    EXPECT_EQ(indicator.accessibleName(), GetParam().accessible);
}

INSTANTIATE_TEST_SUITE_P(
    AttachmentDownload, DownloadIndicatorStates,
    ::testing::Values(IndicatorCase{"idle", {}, u"Download"_s},
                      IndicatorCase{"saved",
                                    {std::nullopt, u"/tmp/report.pdf"_s, false},
                                    u"Open download folder"_s},
                      IndicatorCase{"running", {0.42, std::nullopt, false}, u"Pause download"_s},
                      IndicatorCase{"paused", {0.42, std::nullopt, true}, u"Resume download"_s}),
    CaseName{});

TEST_F(AttachmentViews, TheDownloadControlShowsForSavedCopiesEvenWhereDownloadsAreWithdrawn)
{
    // Entered before the first check, because the override reads the rules when the provider for
    // this slug is built.
    m_rules.insert(u"secret"_s, AttachmentConversationRules{false, false, u"Mya"_s});
    Attachment a = image(u"f2"_s, u"report.pdf"_s);
    // Without a conversation no rules apply; with the slug secret the same attachment loses its
    // control.
    EXPECT_TRUE(shouldShowAttachmentDownloadControl(*m_container, a, std::nullopt));
    EXPECT_FALSE(shouldShowAttachmentDownloadControl(*m_container, a, u"secret"_s));
    // A purged attachment has nothing left to fetch, so the control goes even where no rules
    // forbid it.
    a.isPurged = true;
    EXPECT_FALSE(shouldShowAttachmentDownloadControl(*m_container, a, std::nullopt));
    // The attachment is still purged and the conversation still forbids downloads, yet a copy on
    // disk brings the control back, as there is a file to show.
    setDownload(a.id, {std::nullopt, u"/tmp/report.pdf"_s, false});
    EXPECT_TRUE(shouldShowAttachmentDownloadControl(*m_container, a, u"secret"_s));
}

} // namespace
} // namespace tavrin::test
