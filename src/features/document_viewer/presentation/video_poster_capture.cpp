/*
 * Turns a video source into a poster image with its duration and offers it through providers.
 * videoPosterProvider asks the shared cache, and the cache is built with a callback that first
 * brings an http or https source to a local path and then runs the capture. The capture is a
 * coroutine that suspends twice, first for a shown frame and then for the screenshot; player
 * signals and timers wake it through one shared VideoPosterWait. Trouble on the way comes back as
 * a frame without an image rather than as a failed Result.
 */
#include "features/document_viewer/presentation/video_poster_capture.h"

#include "base_repositories/local_persistence/file_cache_providers.h"
#include "core/async/wake_once.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "core/storage/private_files.h"
#include "core/time/clock.h"
#include "features/document_viewer/domain/logging.h"
#include "features/document_viewer/domain/video_playback_rules.h"
#include "features/document_viewer/presentation/mpv_video_player.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

// What a poster grab waits for; shared with the player's signal handlers
// (outside the anonymous namespace: it lives in a coroutine frame).
struct VideoPosterWait {
    // Being woken says nothing about the outcome: a frame, a failure and the time limit all wake
    // the same object. The flags below tell them apart.
    std::shared_ptr<WakeOnce> frame = std::make_shared<WakeOnce>();
    std::shared_ptr<WakeOnce> shot = std::make_shared<WakeOnce>();
    bool frameShown = false;
    bool failed = false;
    bool written = false;
};

namespace {

constexpr QStringView kPosterLogName = u"VideoPosterNotifier";

bool videoPosterIsAddress(const QString &source)
{
    const QString scheme = QUrl(source).scheme().toLower();
    return scheme == u"http"_s || scheme == u"https"_s;
}

// The container is held as a plain pointer and its clock is read after the fetch has resumed, so
// it must outlive this coroutine.
QCoro::Task<VideoPosterFrame> videoPosterCaptureSource(ProviderContainer *container, QString source)
{
    QString path = source;
    if (videoPosterIsAddress(source)) {
        auto fetch = container->future(cachedFileProvider(source));
        const Result<QString> cached = co_await std::move(fetch);
        if (cached.failure()) {
            devWarn(lcDocumentViewer(), kPosterLogName, u"poster file not fetched"_s);
            co_return VideoPosterFrame{};
        }
        path = *cached.data();
    }
    auto capture = captureVideoPoster(&container->clock(), std::move(path));
    co_return co_await std::move(capture);
}

} // namespace

QCoro::Task<VideoPosterFrame> captureVideoPoster(Clock *clock, QString path)
{
    MpvVideoPlayer::Options options;
    options.muted = true;
    options.noAudio = true;
    options.demuxerCacheBytes = 4LL * 1024 * 1024;
    options.renderFrames = false;
    auto player = std::make_unique<MpvVideoPlayer>(options);
    // The handlers and timers hold copies of this pointer, so one that fires late still finds a
    // living object.
    auto wait = std::make_shared<VideoPosterWait>();
    // Read before opening, so that the time spent on opening also comes off what is left for the
    // screenshot.
    const std::chrono::microseconds started = clock->monotonic();
    // All handlers are connected before open(), otherwise a signal sent early would be lost and
    // the wait would run to its limit.
    QObject::connect(player.get(), &MpvVideoPlayer::playbackRestarted, player.get(), [wait] {
        wait->frameShown = true;
        wait->frame->wake();
    });
    QObject::connect(player.get(), &MpvVideoPlayer::logMessage, player.get(),
                     [wait](const PlayerLogMessage &message) {
                         if (isPlayerErrorLevel(message) && isFatalPlayerLog(message, false)) {
                             wait->failed = true;
                             wait->frame->wake();
                         }
                     });
    // An end without an error is ignored; the wait then goes on until a frame or the timer.
    QObject::connect(player.get(), &MpvVideoPlayer::ended, player.get(), [wait](bool error) {
        if (error) {
            wait->failed = true;
            wait->frame->wake();
        }
    });
    QObject::connect(player.get(), &MpvVideoPlayer::screenshotDone, player.get(),
                     [wait](bool written) {
                         wait->written = written;
                         wait->shot->wake();
                     });
    if (!player->open(path)) {
        devWarn(lcDocumentViewer(), kPosterLogName, u"poster capture failed: not opened"_s);
        co_return VideoPosterFrame{};
    }
    // The timer sets no flag, so a wake by time alone shows up below as "no frame in time".
    wait->frame->setTimer(clock->startTimer(kPosterCaptureLimit, [wait] { wait->frame->wake(); }));
    co_await *wait->frame;
    // A failure wins even when a frame was shown before it.
    if (wait->failed || !wait->frameShown) {
        devWarn(lcDocumentViewer(), kPosterLogName,
                wait->failed ? u"poster capture failed: fatal player error"_s
                             : u"poster capture failed: no frame in time"_s);
        co_return VideoPosterFrame{};
    }
    // The folder is deleted when this object goes out of scope, so the picture has to be read into
    // memory before the return.
    QTemporaryDir folder;
    if (!folder.isValid())
        co_return VideoPosterFrame{};
    const QString shotPath = folder.filePath(u"frame.jpg"_s);
    // Both waits share one budget: a frame that came 4 s after the start leaves 11000 ms for the
    // screenshot. A used-up budget gives zero or less, which is raised to 1 ms below.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        kPosterCaptureLimit - (clock->monotonic() - started));
    wait->shot->setTimer(clock->startTimer(std::max(left, std::chrono::milliseconds(1)),
                                           [wait] { wait->shot->wake(); }));
    player->takeScreenshot(shotPath);
    co_await *wait->shot;
    VideoPosterFrame poster;
    // Taken whether or not the screenshot was written, so a poster may have a duration and no
    // image. An empty or unreadable file also leaves imageBytes unset.
    poster.duration = player->duration();
    if (wait->written) {
        QFile file(shotPath);
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray bytes = file.readAll();
            if (!bytes.isEmpty())
                poster.imageBytes = std::move(bytes);
        }
    } else {
        devWarn(lcDocumentViewer(), kPosterLogName, u"poster capture failed: no screenshot"_s);
    }
    co_return poster;
}

const Provider<QString> videoPosterFolderProvider{
    [](Ref &) { return privateCacheFolder(u"video_posters"_s); },
    {.name = "videoPosterFolderProvider"}};

const Provider<std::shared_ptr<VideoPosterCache>> videoPosterCacheProvider{
    [](Ref &ref) {
        ProviderContainer *container = &ref.container();
        return std::make_shared<VideoPosterCache>(
            [container](QString source) {
                return videoPosterCaptureSource(container, std::move(source));
            },
            ref.read(videoPosterFolderProvider));
    },
    {.name = "videoPosterCacheProvider"}};

const FutureProvider<VideoPosterFrame>::family<QString> videoPosterProvider{
    [](Ref ref, QString source) -> QCoro::Task<Result<VideoPosterFrame>> {
        // The local shared pointer keeps the cache alive while the poster is awaited, even if this
        // auto-disposed provider goes first. The result is a success in each case, so watchers
        // must look into the frame to see whether there is an image.
        std::shared_ptr<VideoPosterCache> cache = ref.read(videoPosterCacheProvider);
        auto poster = cache->poster(std::move(source));
        VideoPosterFrame frame = co_await std::move(poster);
        co_return Result<VideoPosterFrame>::success(std::move(frame));
    },
    {.autoDispose = true, .name = "videoPosterProvider"}};

} // namespace tavrin
