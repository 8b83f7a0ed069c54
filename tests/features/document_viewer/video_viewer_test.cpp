/*
 * Checks video playback in the document viewer, from the log rules up to whole windows. Table
 * tests decide which player log lines are fatal, poster tests decode a frame of real files, and
 * the viewer tests open a clip through the fixture, reach the player and the controls bar through
 * the view and click on the bar's own rectangles. The player runs in real time, so its state is
 * polled with waitUntil, while the hiding of the controls runs on the fixture's fake clock. Tests
 * that need the clips or libmpv skip themselves when these are not there.
 */
#include "core/lifecycle/app_in_background_provider.h"
#include "core/lifecycle/app_resumed_provider.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/wait_until.h"
#include "features/document_viewer/domain/video_playback_rules.h"
#include "features/document_viewer/presentation/document_viewer_dialog.h"
#include "features/document_viewer/presentation/mpv_video_player.h"
#include "features/document_viewer/presentation/video_document_view.h"
#include "features/document_viewer/presentation/video_poster_capture.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/document_views/document_preview_states.h"
#include "shared/theme/theme_controller.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"
#include "support/render_output.h"
#include "support/run_task.h"
#include "support/video_clips.h"
#include "video_viewer_fixture.h"

#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// --- Which log lines end playback ---

struct FatalLogCase {
    const char *name;
    const char16_t *prefix;
    const char16_t *text;
    // Whether the video had already played when the line arrived; it changes the verdict for the
    // decoder rows alone.
    bool playedOnce;
    bool fatal;
};

class FatalPlayerLog : public ::testing::TestWithParam<FatalLogCase> {};

TEST_P(FatalPlayerLog, FollowsTheModuleAndWhetherTheVideoHasPlayed)
{
    const FatalLogCase &row = GetParam();
    // The level is "error" in each row, so the verdict can depend only on the prefix, the text and
    // playedOnce.
    const PlayerLogMessage message{QString::fromUtf16(row.prefix), u"error"_s,
                                   QString::fromUtf16(row.text)};
    EXPECT_EQ(isFatalPlayerLog(message, row.playedOnce), row.fatal);
}

// In these rows file, stream and cplayer errors end playback even after the video has played. An
// ffmpeg line does so when its text starts with "tcp:", also under a longer prefix such as
// "ffmpeg/demuxer", but not when "tcp:" comes later in the text. Decoder errors (vd, ad) are fatal
// before the first playback and survivable after it. The last row shows that "file:" in the text
// does not stand in for the file prefix.
INSTANTIATE_TEST_SUITE_P(
    Modules, FatalPlayerLog,
    ::testing::Values(
        FatalLogCase{"file_before", u"file", u"Cannot open file", false, true},
        FatalLogCase{"file_after", u"file", u"Cannot open file", true, true},
        FatalLogCase{"stream", u"stream", u"Failed to open", true, true},
        FatalLogCase{"cplayer", u"cplayer", u"Failed to recognize file format", true, true},
        FatalLogCase{"ffmpeg_tcp", u"ffmpeg", u"tcp: Connection refused", true, true},
        FatalLogCase{"ffmpeg_class_tcp", u"ffmpeg/demuxer", u"tcp: Connection reset", false, true},
        FatalLogCase{"ffmpeg_other", u"ffmpeg", u"moov atom not found", false, false},
        FatalLogCase{"ffmpeg_tcp_not_at_start", u"ffmpeg", u"error in tcp: x", false, false},
        FatalLogCase{"video_decoder_before", u"vd", u"Could not open codec", false, true},
        FatalLogCase{"video_decoder_after", u"vd", u"Error while decoding frame", true, false},
        FatalLogCase{"audio_decoder_before", u"ad", u"Could not open codec", false, true},
        FatalLogCase{"audio_decoder_after", u"ad", u"Error decoding audio", true, false},
        FatalLogCase{"audio_output", u"ao", u"could not open device", false, false},
        FatalLogCase{"other_with_file_text", u"lavf", u"file: broken", false, false}),
    test::CaseName{});

TEST(PlayerLogLevel, OnlyErrorAndFatalCount)
{
    for (const auto &[level, counts] :
         {std::pair{u"error"_s, true}, std::pair{u"fatal"_s, true}, std::pair{u"warn"_s, false},
          std::pair{u"info"_s, false}, std::pair{u"v"_s, false}}) {
        // The prefix stays "file", which is fatal in the table above, so the level alone makes the
        // difference here.
        EXPECT_EQ(isPlayerErrorLevel(PlayerLogMessage{u"file"_s, level, u"x"_s}), counts)
            << level.toStdString();
    }
}

using VideoViewerTest = test::VideoViewerTest;

// --- Posters of real files ---

struct PosterFileCase {
    const char *name;
    const char *file; // nullptr: a source that is no local file
    // True when a 320 x 240 picture and a duration near 2 s are expected, false when the poster
    // must be empty.
    bool picture;
};

class VideoPosterFiles : public ::testing::TestWithParam<PosterFileCase> {};

// Failure is reported as an empty poster rather than as an error, so damaged files and addresses
// end in the same check.
TEST_P(VideoPosterFiles, CaptureTheFirstFrameOrGiveTheEmptyPoster)
{
    SKIP_WITHOUT_VIDEO();
    FakeClock clock;
    const QString source = GetParam().file ? test::VideoClips::get().path(GetParam().file)
                                           : u"https://files.example/clip.mp4"_s;
    // Nothing here moves the fake clock, so a timer set on it does not come due during the
    // capture.
    const VideoPosterFrame poster = test::runTask(captureVideoPoster(&clock, source), 20s);
    if (!GetParam().picture) {
        EXPECT_TRUE(poster.isEmpty());
        return;
    }
    // Asserted, not just expected, because the next line dereferences it; the same goes for the
    // duration below.
    ASSERT_TRUE(poster.imageBytes);
    const QImage image = QImage::fromData(*poster.imageBytes);
    EXPECT_EQ(image.size(), QSize(320, 240));
    ASSERT_TRUE(poster.duration);
    // The clips are about 2 s long; 100 ms either way leaves room for the container's rounding to
    // whole frames.
    EXPECT_NEAR(double(poster.duration->count()), 2000.0, 100.0);
}

INSTANTIATE_TEST_SUITE_P(Files, VideoPosterFiles,
                         ::testing::Values(PosterFileCase{"clip", "clip.mp4", true},
                                           PosterFileCase{"other_container_name", "clip.mov", true},
                                           PosterFileCase{"damaged", "damaged.mp4", false},
                                           PosterFileCase{"noise", "noise.mp4", false},
                                           PosterFileCase{"an_address", nullptr, false}),
                         test::CaseName{});

// --- The view in the viewer ---

TEST_F(VideoViewerTest, PlaysTheClipReportsItsTimesAndPausesAndSeeks)
{
    SKIP_WITHOUT_VIDEO();
    DocumentViewerDialog *dialog = openClip("clip.mp4");
    EXPECT_EQ(dialog->kind(), DocumentKind::Video);
    VideoDocumentView *view = videoOf(dialog);
    ASSERT_NE(view, nullptr);
    MpvVideoPlayer *player = view->playback().player();
    // Waiting for a position past 200 ms as well as for the duration proves that the clip is
    // really running, not merely opened.
    ASSERT_TRUE(test::waitUntil(
        [player] { return player->duration() && player->position() > 200ms; }, 15s));
    EXPECT_NEAR(double(player->duration()->count()), 2000.0, 100.0);
    EXPECT_TRUE(view->playback().playedOnce());
    EXPECT_FALSE(view->playback().failed());
    ASSERT_TRUE(test::waitUntil([player] { return !player->frame().isNull(); }, 15s));
    // Only the total is compared, since the elapsed part depends on how far playback has come.
    EXPECT_TRUE(view->controls()->positionText().endsWith(u" / 0:02"_s))
        << view->controls()->positionText().toStdString();

    VideoControlsBar *bar = view->controls();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->playRect().center());
    // The click only asks for the pause, so the player's state is polled before the button is
    // checked.
    ASSERT_TRUE(test::waitUntil([player] { return player->isPaused(); }, 5s));
    EXPECT_FALSE(bar->showsPlaying());
    const auto pausedAt = player->position();

    // A click halfway along the seek bar: about 1 s, and it stays paused.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->seekRect().center());
    // The middle of the bar on a 2000 ms clip asks for 1000 ms; a landing between 900 and 1100 ms
    // is accepted.
    ASSERT_TRUE(test::waitUntil(
        [player] { return std::chrono::abs(player->position() - 1000ms) < 100ms; }, 5s));
    EXPECT_TRUE(player->isPaused());
    EXPECT_NE(player->position(), pausedAt);

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->playRect().center());
    // Playing on from about 1 s must reach the end, and reaching the end must not count as a
    // failure.
    ASSERT_TRUE(test::waitUntil([player] { return player->hasEnded(); }, 15s));
    EXPECT_FALSE(view->playback().failed());
    // The error view does not exist as long as nothing has failed.
    EXPECT_EQ(view->errorView(), nullptr);
}

TEST_F(VideoViewerTest, ADamagedFileShowsTheErrorViewAndRetriesOnTheSamePlayer)
{
    SKIP_WITHOUT_VIDEO();
    DocumentViewerDialog *dialog = openClip("damaged.mp4");
    VideoDocumentView *view = videoOf(dialog);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(test::waitUntil([view] { return view->playback().failed(); }, 15s));
    DocumentPreviewErrorView *error = view->errorView();
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->titleText(), u"Could not preview this file"_s);
    // No detail line is shown, so the user sees the general title and not the player's own log
    // text.
    EXPECT_EQ(error->detailText(), std::nullopt);
    ASSERT_NE(error->retryButton(), nullptr);
    EXPECT_EQ(error->retryButton()->accessibleName(), u"Retry"_s);

    // Remembered before the retry, to show below that the same player object is used again and not
    // replaced.
    MpvVideoPlayer *player = view->playback().player();
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    // Read straight after the click: retry clears the failure at once, before the second attempt
    // has had time to fail. Without this check the wait below could pass on the old failure.
    EXPECT_FALSE(view->playback().failed()); // opening again
    ASSERT_TRUE(test::waitUntil([view] { return view->playback().failed(); }, 15s));
    EXPECT_EQ(view->playback().player(), player);
    EXPECT_TRUE(view->errorView()->isVisible());
}

// A path that is no local file never reaches the player: the error view
// shows at once, in the window's language.
TEST_F(VideoViewerTest, ASourceThatIsNoLocalFileFailsAtOnceInTheWindowsLanguage)
{
    // Set on the window before the dialog opens, and in another language than English, so an
    // untranslated title would not match.
    new LocalizationScope(window.get(), AppLocalizations::forLanguageCode(u"my"));
    Clock *viewClock = &clock;
    DocumentBodyFactories bodies;
    // The factory is written out because openClip takes its path from the clip folder, while this
    // test needs a relative one. There is no skip either: the failure comes before a clip or
    // libmpv is needed.
    bodies.video = [viewClock](ProviderContainer &, DocumentBodyInput input) -> QWidget * {
        return new VideoDocumentView(*viewClock, input.source, input.watermarkName);
    };
    container = std::make_unique<ProviderContainer>(
        std::vector<Override>{documentBodyFactoriesProvider.overrideWithValue(std::move(bodies))});
    DocumentViewerDialog::Arguments args;
    args.attachment.id = u"att-relative"_s;
    args.attachment.fileName = u"clip.mp4"_s;
    args.attachment.fileUrl = u"https://files.example/never-fetched.mp4"_s;
    args.attachment.localPath = u"relative/clip.mp4"_s;
    auto *dialog = new DocumentViewerDialog(*container, std::move(args));
    outcome = test::watch(window->pushModal(dialog));
    VideoDocumentView *view = videoOf(dialog);
    ASSERT_NE(view, nullptr);
    // Read without waiting, because the refusal happens while the view is being set up.
    EXPECT_TRUE(view->playback().failed());
    ASSERT_NE(view->errorView(), nullptr);
    EXPECT_TRUE(view->errorView()->isVisible());
    EXPECT_EQ(view->errorView()->titleText(),
              AppLocalizations::forLanguageCode(u"my").documentPreviewErrorTitle());
}

TEST_F(VideoViewerTest, LogLinesFailOnlyWhenFatalAndRetryKeepsThePlayedOnceFlag)
{
    SKIP_WITHOUT_VIDEO();
    VideoDocumentView *view = videoOf(openClip("clip.mp4"));
    ASSERT_NE(view, nullptr);
    VideoPlayback &playback = view->playback();
    // The flag must be set first: a vd error before the first playback would be fatal and turn the
    // next check round.
    ASSERT_TRUE(test::waitUntil([&playback] { return playback.playedOnce(); }, 15s));

    // Log lines are handed in directly, so the outcome does not hang on what the player happens to
    // log. This one has a fatal prefix but a level that does not count.
    playback.handleLog({u"file"_s, u"warn"_s, u"ignored at this level"_s});
    playback.handleLog({u"vd"_s, u"error"_s, u"a bad frame after playing"_s});
    EXPECT_FALSE(playback.failed());
    // A stream error is fatal even after playing, unlike the decoder error before it.
    playback.handleLog({u"stream"_s, u"error"_s, u"lost"_s});
    EXPECT_TRUE(playback.failed());
    EXPECT_TRUE(view->errorView()->isVisible());

    playback.retry();
    EXPECT_FALSE(playback.failed());
    EXPECT_TRUE(playback.playedOnce());
    // The flag survives the retry, so the same kind of decoder error is still forgiven. Had retry
    // cleared it, this line would fail the playback again.
    playback.handleLog({u"vd"_s, u"error"_s, u"still recoverable"_s});
    EXPECT_FALSE(playback.failed());
}

TEST_F(VideoViewerTest, TheWatermarkCoversTheVideoAndFullScreenCoversTheWindow)
{
    SKIP_WITHOUT_VIDEO();
    VideoDocumentView *view = videoOf(openClip("clip.mp4", u"Aye Chan"_s));
    ASSERT_NE(view, nullptr);
    // Lets pending layout events run, so that the geometries compared below are final.
    QCoreApplication::processEvents();
    QWidget *mark = view->watermark();
    ASSERT_NE(mark, nullptr);
    // The watermark covers the whole stage, so without this attribute it would swallow the clicks
    // meant for the video and the controls.
    EXPECT_TRUE(mark->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(mark->geometry(), mark->parentWidget()->rect());
    // The controls stay above the watermark and take clicks.
    VideoControlsBar *bar = view->controls();
    EXPECT_EQ(bar->parentWidget(), mark->parentWidget());
    // childAt wants a point in the stage's coordinates, so the centre of the play button is mapped
    // there from the bar.
    const QPoint centre = bar->mapTo(mark->parentWidget(), bar->playRect().center());
    EXPECT_EQ(mark->parentWidget()->childAt(centre), bar);

    // Full screen here means filling the application window: the stage takes the window's
    // rectangle, while the window keeps its size and does not go full screen itself.
    const QSize windowSize = window->size();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->fullScreenRect().center());
    EXPECT_TRUE(view->isFullScreen());
    EXPECT_EQ(bar->window(), window.get());
    EXPECT_EQ(bar->parentWidget()->geometry(), window->rect());
    EXPECT_EQ(window->size(), windowSize);
    EXPECT_FALSE(window->isFullScreen());
    // The key goes to the stage, the widget that fills the window at this moment.
    QTest::keyClick(bar->parentWidget(), Qt::Key_Escape);
    EXPECT_FALSE(view->isFullScreen());
    // Leaving full screen must hand the stage back to the view it came from.
    EXPECT_EQ(bar->parentWidget()->parentWidget(), view);
    EXPECT_EQ(window->size(), windowSize);
}

TEST_F(VideoViewerTest, TheControlsHideAfterThreeSecondsWithoutThePointerWhilePlaying)
{
    SKIP_WITHOUT_VIDEO();
    VideoDocumentView *view = videoOf(openClip("clip.mp4"));
    ASSERT_NE(view, nullptr);
    MpvVideoPlayer *player = view->playback().player();
    // The controls hide only during playback, so the countdown is not tried before the player
    // really plays.
    ASSERT_TRUE(test::waitUntil([player] { return player->isPlaying(); }, 15s));
    // A pointer move sets the start of the countdown on the fake clock. At 2900 ms the bar must
    // still be there, and at 3100 ms it must be gone, which brackets the three seconds.
    QTest::mouseMove(view->controls(), QPoint(100, 30));
    clock.advance(2900ms);
    EXPECT_TRUE(view->controls()->isVisible());
    clock.advance(200ms);
    EXPECT_FALSE(view->controls()->isVisible());
}

TEST_F(VideoViewerTest, TheVolumeSliderSetsTheVolumeUnmutesAndFollowsItsOwnDrag)
{
    SKIP_WITHOUT_VIDEO();
    VideoDocumentView *view = videoOf(openClip("clip.mp4"));
    ASSERT_NE(view, nullptr);
    MpvVideoPlayer *player = view->playback().player();
    ASSERT_TRUE(test::waitUntil([player] { return player->duration().has_value(); }, 15s));
    VideoControlsBar *bar = view->controls();
    // The volume slider is missing from the touch layout, so the window must be wide enough for
    // the rest of the test to mean something.
    ASSERT_FALSE(bar->isTouchLayout());
    const QRect volume = bar->volumeRect();
    ASSERT_FALSE(volume.isEmpty());
    // From left to right the order is mute, volume, full screen, with no overlap; the drag below
    // relies on it to leave the slider at both ends.
    EXPECT_GT(volume.left(), bar->muteRect().right());
    EXPECT_LT(volume.right(), bar->fullScreenRect().left());

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->muteRect().center());
    ASSERT_TRUE(player->isMuted());
    // A quarter along the track (8 px in from either end): about 25, and sound again.
    const int trackLeft = volume.left() + 8;
    // The track loses 8 px on each side. A slider 96 px wide would have an 80 px track, and a
    // quarter of it puts the click 28 px from the left edge.
    const int trackWidth = volume.width() - 16;
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      QPoint(trackLeft + trackWidth / 4, volume.center().y()));
    // The click falls on a whole pixel, so the volume may miss 25 by a little.
    EXPECT_NEAR(player->volume(), 25, 2);
    EXPECT_FALSE(player->isMuted());

    // Pressed on the slider and dragged past its ends and over the seek bar:
    // the volume clamps to 0 and 100, the position is left alone.
    player->setPaused(true);
    ASSERT_TRUE(test::waitUntil([player] { return player->isPaused(); }, 5s));
    // Taken once the player is paused, so a later change could only come from a seek and not from
    // playback.
    const auto position = player->position();
    QTest::mousePress(bar, Qt::LeftButton, {}, volume.center());
    // Built by hand so that the event carries the left button as held, which makes it a drag and
    // not a hover. The point lies right of the slider and near the top of the bar.
    QMouseEvent right(QEvent::MouseMove, QPointF(bar->width() - 2, 4),
                      bar->mapToGlobal(QPointF(0, 0)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &right);
    EXPECT_EQ(player->volume(), 100);
    // x = 0 lies left of the whole slider, so the volume must stop at 0 instead of going negative.
    QMouseEvent left(QEvent::MouseMove, QPointF(0, volume.center().y()),
                     bar->mapToGlobal(QPointF(0, 0)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &left);
    EXPECT_EQ(player->volume(), 0);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(0, volume.center().y()));
    // Runs what the drag may have queued before the position is compared, so that a delayed seek
    // would show.
    QCoreApplication::processEvents();
    EXPECT_EQ(player->position(), position);
}

// Only the background proper pauses: the application hidden or suspended, or
// the window minimised or hidden. A window that only loses focus (the user
// clicked another one) keeps playing, and coming back never starts playback.
enum class VideoLeave { FocusLost, WindowDeactivated, AppHidden, WindowMinimised, WindowHidden };

struct VideoLeaveCase {
    const char *name;
    VideoLeave leave;
    // False means that playback must go on, which is checked by its progress and not just by the
    // flag.
    bool pauses;
};

// The fixture already derives from a gtest test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class VideoViewerLeaving
    : public VideoViewerTest
    , public ::testing::WithParamInterface<VideoLeaveCase> {};

TEST_P(VideoViewerLeaving, PausesOnlyInTheBackgroundProper)
{
    SKIP_WITHOUT_VIDEO();
    VideoDocumentView *view = videoOf(openClip("clip.mp4"));
    ASSERT_NE(view, nullptr);
    // The body factory of the fixture does not connect the view to the application's state, so the
    // test does it here, before the state changes.
    view->followApplicationState(*container);
    MpvVideoPlayer *player = view->playback().player();
    ASSERT_TRUE(test::waitUntil([player] { return player->isPlaying(); }, 15s));
    // Back to the start, so that a 2 s clip has enough left for the 300 ms of progress checked
    // below.
    player->seek(0ms);

    switch (GetParam().leave) {
    case VideoLeave::FocusLost:
        // Only the resumed state changes and the background state is left alone: this is a mere
        // loss of focus.
        container->read(appResumedProvider.notifier()).setState(false);
        break;
    case VideoLeave::WindowDeactivated: {
        // Sent straight to the window, so the case does not depend on a window manager moving the
        // focus.
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(window.get(), &deactivate);
        break;
    }
    case VideoLeave::AppHidden:
        // A hidden application has lost its resumed state too, so both providers change; the
        // second one sets this case apart from the loss of focus.
        container->read(appResumedProvider.notifier()).setState(false);
        container->read(appInBackgroundProvider.notifier()).setState(true);
        break;
    case VideoLeave::WindowMinimised: window->showMinimized(); break;
    case VideoLeave::WindowHidden: window->hide(); break;
    }

    if (GetParam().pauses) {
        ASSERT_TRUE(test::waitUntil([player] { return player->isPaused(); }, 5s));
        EXPECT_FALSE(view->controls()->showsPlaying());
        // Undoes all the ways of leaving, whichever one the case used; showNormal brings back a
        // minimised window as well as a hidden one.
        container->read(appInBackgroundProvider.notifier()).setState(false);
        container->read(appResumedProvider.notifier()).setState(true);
        window->showNormal();
        QCoreApplication::processEvents();
        EXPECT_TRUE(player->isPaused()) << "coming back does not start it again";
    } else {
        // Playback has to move on by more than 300 ms after the event, which a player that stalled
        // without reporting a pause would not manage.
        const auto from = player->position();
        ASSERT_TRUE(
            test::waitUntil([player, from] { return player->position() > from + 300ms; }, 10s));
        EXPECT_FALSE(player->isPaused());
        EXPECT_TRUE(view->controls()->showsPlaying());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, VideoViewerLeaving,
    ::testing::Values(VideoLeaveCase{"focus_lost", VideoLeave::FocusLost, false},
                      VideoLeaveCase{"window_deactivated", VideoLeave::WindowDeactivated, false},
                      VideoLeaveCase{"application_hidden", VideoLeave::AppHidden, true},
                      VideoLeaveCase{"window_minimised", VideoLeave::WindowMinimised, true},
                      VideoLeaveCase{"window_hidden", VideoLeave::WindowHidden, true}),
    test::CaseName{});

// A narrow stage shows the touch layout: play in the middle, no speaker or
// volume, the bottom bar with the position and the full screen toggle.
TEST_F(VideoViewerTest, ANarrowStageShowsTheTouchLayoutAndAWideOneTheBar)
{
    SKIP_WITHOUT_VIDEO();
    // Narrowed before the viewer opens, so the stage is below the touch width from its first
    // layout.
    window->resize(400, 700);
    VideoDocumentView *view = videoOf(openClip("clip.mp4"));
    ASSERT_NE(view, nullptr);
    MpvVideoPlayer *player = view->playback().player();
    ASSERT_TRUE(test::waitUntil([player] { return player->isPlaying(); }, 15s));
    QCoreApplication::processEvents();
    VideoControlsBar *bar = view->controls();
    QWidget *stage = bar->parentWidget();
    ASSERT_LT(stage->width(), VideoDocumentView::kTouchLayoutWidth);
    EXPECT_TRUE(bar->isTouchLayout());
    // In the touch layout the bar widget covers the whole stage, because the play button sits in
    // the middle; in the wide layout it is a strip at the bottom.
    EXPECT_EQ(bar->geometry(), stage->rect());
    EXPECT_EQ(bar->playRect().size(), QSize(48, 48));
    // One pixel of slack for the rounding of a centre in a rectangle of even width.
    EXPECT_LE(std::abs(bar->playRect().center().x() - bar->width() / 2), 1);
    EXPECT_LT(bar->playRect().bottom(), bar->seekRect().top());
    // An empty rectangle is how the bar says that a part is absent.
    EXPECT_TRUE(bar->muteRect().isEmpty());
    EXPECT_TRUE(bar->volumeRect().isEmpty());
    // QRect::bottom is the last row inside the rectangle, so a part that touches the lower edge
    // ends at height - 1.
    EXPECT_EQ(bar->fullScreenRect().bottom(), bar->height() - 1);
    EXPECT_EQ(bar->seekRect().top(), bar->height() - VideoControlsBar::kHeight);
    // For a person to look at.
    window->grab().save(test::renderOutputDir(u"document_viewer"_s) + u"/video_touch.png"_s);

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->playRect().center());
    ASSERT_TRUE(test::waitUntil([player] { return player->isPaused(); }, 5s));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->fullScreenRect().center());
    ASSERT_TRUE(view->isFullScreen());
    EXPECT_TRUE(bar->isTouchLayout());
    // The play button grows from 48 to 56 px in full screen, still in the touch layout.
    EXPECT_EQ(bar->playRect().size(), QSize(56, 56));
    // The stage must be back in the view before the resize, since the checks below are about the
    // normal wide layout.
    view->setFullScreen(false);

    window->resize(1280, 800);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isTouchLayout());
    EXPECT_EQ(bar->height(), VideoControlsBar::kHeight);
    // In the wide layout the bar sits on the bottom edge of the stage.
    EXPECT_EQ(bar->geometry().bottom(), stage->height() - 1);
    EXPECT_FALSE(bar->muteRect().isEmpty());
    EXPECT_FALSE(bar->volumeRect().isEmpty());
}

// --- Tooltips ---

struct VideoTooltipCase {
    const char *name;
    const char16_t *language;
};

class VideoControlsTooltips
    : public test::UiKitTest
    , public ::testing::WithParamInterface<VideoTooltipCase> {};

// Each part names what it does now (play or pause, mute or unmute, enter or
// leave full screen) in the window's language, and a hover shows it.
TEST_P(VideoControlsTooltips, NameEachPartInTheWindowsLanguage)
{
    const AppLocalizations &texts = AppLocalizations::forLanguageCode(GetParam().language);
    new LocalizationScope(window.get(), AppLocalizations::forLanguageCode(GetParam().language));
    auto *bar = new VideoControlsBar(window.get());
    // The bar stands alone on the window without a player; 800 px gives room for the wide layout
    // with its mute and volume parts.
    bar->setGeometry(0, 0, 800, VideoControlsBar::kHeight);
    bar->show();
    // The first flag chooses play or pause, the second mute or unmute and the last enter or leave
    // full screen; the times are the position and the duration.
    bar->setState(false, false, 100, 0ms, 2000ms, false);
    EXPECT_EQ(bar->toolTipAt(bar->playRect().center()), texts.videoPlay());
    EXPECT_EQ(bar->toolTipAt(bar->muteRect().center()), texts.videoMute());
    EXPECT_EQ(bar->toolTipAt(bar->volumeRect().center()), texts.videoVolume());
    EXPECT_EQ(bar->toolTipAt(bar->seekRect().center()), texts.videoSeek());
    EXPECT_EQ(bar->toolTipAt(bar->fullScreenRect().center()), texts.videoFullScreen());
    // This point lies between the parts, where the tooltip must be empty and not borrowed from a
    // neighbour.
    EXPECT_EQ(bar->toolTipAt(QPoint(bar->width() / 2, 36)), QString());

    bar->setState(true, true, 100, 0ms, 2000ms, true);
    EXPECT_EQ(bar->toolTipAt(bar->playRect().center()), texts.videoPause());
    EXPECT_EQ(bar->toolTipAt(bar->muteRect().center()), texts.videoUnmute());
    EXPECT_EQ(bar->toolTipAt(bar->fullScreenRect().center()), texts.videoExitFullScreen());

    const QPoint at = bar->muteRect().center();
    // Sending the help event directly shows the tooltip without waiting for the hover delay.
    QHelpEvent hover(QEvent::ToolTip, at, bar->mapToGlobal(at));
    QCoreApplication::sendEvent(bar, &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), texts.videoUnmute());
    // The tooltip is shared by the whole application, so it is taken down before the next case.
    QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(Languages, VideoControlsTooltips,
                         ::testing::Values(VideoTooltipCase{"english", u"en"},
                                           VideoTooltipCase{"burmese", u"my"}),
                         test::CaseName{});

struct VideoRenderCase {
    const char *name;
    ThemeMode mode;
    const char16_t *language;
};

class VideoViewerRender
    : public VideoViewerTest
    , public ::testing::WithParamInterface<VideoRenderCase> {};

// For a person to look at: a paused frame with its controls and the failure
// view, in both themes and both languages.
TEST_P(VideoViewerRender, PlayingAndFailed)
{
    SKIP_WITHOUT_VIDEO();
    // Set before the viewer opens, so it is built in this theme; TearDown goes back to light.
    themeController().setMode(GetParam().mode);
    new LocalizationScope(window.get(), AppLocalizations::forLanguageCode(GetParam().language));
    const QString dir = test::renderOutputDir(u"document_viewer"_s);
    const QString name = QString::fromLatin1(GetParam().name);

    VideoDocumentView *view = videoOf(openClip("clip.mp4", u"Aye Chan"_s));
    ASSERT_NE(view, nullptr);
    MpvVideoPlayer *player = view->playback().player();
    // Past 800 ms the picture comes from well inside the clip, and the pause below holds the frame
    // and the controls still for the grab.
    ASSERT_TRUE(test::waitUntil([player] { return player->position() > 800ms; }, 15s));
    ASSERT_TRUE(test::waitUntil([player] { return !player->frame().isNull(); }, 15s));
    player->setPaused(true);
    ASSERT_TRUE(test::waitUntil([player] { return player->isPaused(); }, 5s));
    // The pictures are not compared with anything; the assertions cover only the states that lead
    // up to them.
    window->grab().save(dir + u"/video_%1.png"_s.arg(name));

    VideoDocumentView *failed = videoOf(openClip("damaged.mp4"));
    ASSERT_NE(failed, nullptr);
    ASSERT_TRUE(test::waitUntil([failed] { return failed->playback().failed(); }, 15s));
    // Lets the error view be laid out before it is grabbed.
    QCoreApplication::processEvents();
    window->grab().save(dir + u"/video_failed_%1.png"_s.arg(name));
}

INSTANTIATE_TEST_SUITE_P(Looks, VideoViewerRender,
                         ::testing::Values(VideoRenderCase{"light_en", ThemeMode::Light, u"en"},
                                           VideoRenderCase{"dark_en", ThemeMode::Dark, u"en"},
                                           VideoRenderCase{"light_my", ThemeMode::Light, u"my"},
                                           VideoRenderCase{"dark_my", ThemeMode::Dark, u"my"}),
                         test::CaseName{});

} // namespace
} // namespace tavrin
