/*
 * Opens the document viewer on a generated video clip inside a test window, so that tests can
 * drive the real video view and player. SetUp puts a plain page on the window; openClip builds a
 * provider container whose video factory makes a VideoDocumentView, pushes the dialog as a modal
 * and keeps the container and the route outcome in the fixture; videoOf finds the view again.
 * Tests that need a clip or the player put SKIP_WITHOUT_VIDEO first.
 */
#pragma once

#include "core/lifecycle/screen_awake_inhibitor.h"
#include "core/state/provider_container.h"
#include "features/document_viewer/presentation/document_viewer_dialog.h"
#include "features/document_viewer/presentation/mpv_video_player.h"
#include "features/document_viewer/presentation/video_document_view.h"
#include "shared/theme/theme_controller.h"
#include "shared/ui_kit_fixture.h"
#include "support/video_clips.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tavrin::test {

inline bool videoBackEndHere()
{
    // A throwaway player is built once per process to find out; later calls reuse the answer.
    static const bool available = MpvVideoPlayer(MpvVideoPlayer::Options{}).isAvailable();
    return available;
}

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave the helper and the test would run on.
#define SKIP_WITHOUT_VIDEO()                                                                       \
    do {                                                                                           \
        if (!::tavrin::test::VideoClips::get().ready())                                            \
            GTEST_SKIP() << "ffmpeg could not make the clips";                                     \
        if (!::tavrin::test::videoBackEndHere())                                                   \
            GTEST_SKIP() << "libmpv cannot start here";                                            \
    } while (false)

/// A window with a page and the viewer opened over it on a clip, with the
/// video body the composition sets.
class VideoViewerTest : public UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        // The first route is never popped: the viewer opens over a page.
        (void)watch(window->push(new QLabel(QStringLiteral("page"))));
    }

    void TearDown() override
    {
        // The theme controller outlives a test, so a case that chose dark would otherwise colour
        // the next one.
        themeController().setMode(ThemeMode::Light);
        UiKitTest::TearDown();
    }

    // The dialog with the video body the composition sets.
    DocumentViewerDialog *openClip(const char *file, std::optional<QString> watermark = {})
    {
        Clock *viewClock = &clock;
        DocumentBodyFactories bodies;
        // Local copies let the factory work without capturing the fixture; the view shares
        // ownership of the inhibitor.
        std::shared_ptr<ScreenAwakeInhibitor> viewAwake = awake;
        bodies.video = [viewClock, viewAwake](ProviderContainer &,
                                              DocumentBodyInput input) -> QWidget * {
            auto *view = new VideoDocumentView(*viewClock, input.source, input.watermarkName);
            if (viewAwake)
                view->keepScreenAwakeWith(viewAwake);
            return view;
        };
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            documentBodyFactoriesProvider.overrideWithValue(std::move(bodies))});
        DocumentViewerDialog::Arguments args;
        args.attachment.id = QStringLiteral("att-video");
        args.attachment.fileName = QString::fromLatin1(file);
        args.attachment.fileUrl = QStringLiteral("https://files.example/never-fetched.mp4");
        args.attachment.localPath = VideoClips::get().path(file);
        args.watermarkName = std::move(watermark);
        auto *dialog = new DocumentViewerDialog(*container, std::move(args));
        outcome = watch(window->pushModal(dialog));
        return dialog;
    }

    static VideoDocumentView *videoOf(DocumentViewerDialog *dialog)
    {
        // Null when the dialog holds no video view, so tests assert on it before use.
        return dialog->findChild<VideoDocumentView *>();
    }

    /// Given to the view when set before openClip.
    std::shared_ptr<ScreenAwakeInhibitor> awake;
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<RouteOutcome> outcome;
};

} // namespace tavrin::test
