/*
 * Plays a local video through libmpv and hands its frames out as images drawn in software.
 * Commands go straight to the libmpv handle; what happens next comes back as events, which a
 * wakeup callback queues to drainEvents(), where they update the cached state and become signals.
 * Frames take a second path: an update callback leads to requestFrame(), a pool thread draws, and
 * acceptFrame() takes the image. The handle and the render context sit in a core shared with the
 * drawing thread. When setup fails the player has no core, and its methods check for that first.
 */
#include "features/document_viewer/presentation/mpv_video_player.h"

#include "core/logging/dev_log.h"
#include "features/document_viewer/domain/logging.h"
#include "utils/media/mpv_player_limits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kVideoPlayerLogName = u"MpvVideoPlayer";

} // namespace

// The part of libmpv the video player calls, resolved at run time (linking it
// would load a few hundred libraries into every start). Outside the anonymous
// namespace: the player's core, declared in the header, holds a pointer to it.
struct MpvVideoApi {
    // decltype takes only the function's type from the libmpv header, so a signature that changes
    // there changes here too, and no symbol is left for the linker to find.
    decltype(&mpv_create) create = nullptr;
    decltype(&mpv_set_option_string) setOptionString = nullptr;
    decltype(&mpv_initialize) initialize = nullptr;
    decltype(&mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&mpv_command) command = nullptr;
    decltype(&mpv_command_async) commandAsync = nullptr;
    decltype(&mpv_set_property_string) setPropertyString = nullptr;
    decltype(&mpv_observe_property) observeProperty = nullptr;
    decltype(&mpv_wait_event) waitEvent = nullptr;
    decltype(&mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&mpv_request_log_messages) requestLogMessages = nullptr;
    decltype(&mpv_render_context_create) renderCreate = nullptr;
    decltype(&mpv_render_context_set_update_callback) renderSetUpdateCallback = nullptr;
    decltype(&mpv_render_context_update) renderUpdate = nullptr;
    decltype(&mpv_render_context_render) renderRender = nullptr;
    decltype(&mpv_render_context_free) renderFree = nullptr;
};

namespace {

const MpvVideoApi *mpvVideoApi()
{
    // Loaded once per process and never unloaded: players may live to the end.
    // The handle is the process's own; QLibrary leaves the library loaded when it goes.
    static QLibrary library(u"mpv"_s, 2);
    // The initialiser runs once even if two threads arrive together, and its result is kept,
    // failure included: after a failed load, later calls get null without another try or another
    // warning.
    static const std::optional<MpvVideoApi> api = []() -> std::optional<MpvVideoApi> {
        if (!library.load()) {
            devWarn(lcDocumentViewer(), kVideoPlayerLogName, u"libmpv not found"_s);
            return std::nullopt;
        }
        std::optional<MpvVideoApi> out(std::in_place);
        bool complete = true;
        // Casts the address to the slot's own type. One missing symbol makes `complete` false for
        // good, and the table is then refused as a whole, so callers need not test single
        // pointers.
        const auto get = [&complete](auto &slot, const char *name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library.resolve(name));
            complete = complete && slot;
        };
        get(out->create, "mpv_create");
        get(out->setOptionString, "mpv_set_option_string");
        get(out->initialize, "mpv_initialize");
        get(out->terminateDestroy, "mpv_terminate_destroy");
        get(out->command, "mpv_command");
        get(out->commandAsync, "mpv_command_async");
        get(out->setPropertyString, "mpv_set_property_string");
        get(out->observeProperty, "mpv_observe_property");
        get(out->waitEvent, "mpv_wait_event");
        get(out->setWakeupCallback, "mpv_set_wakeup_callback");
        get(out->requestLogMessages, "mpv_request_log_messages");
        get(out->renderCreate, "mpv_render_context_create");
        get(out->renderSetUpdateCallback, "mpv_render_context_set_update_callback");
        get(out->renderUpdate, "mpv_render_context_update");
        get(out->renderRender, "mpv_render_context_render");
        get(out->renderFree, "mpv_render_context_free");
        if (!complete) {
            devWarn(lcDocumentViewer(), kVideoPlayerLogName,
                    u"libmpv lacks a function the video player needs"_s);
            return std::nullopt;
        }
        return out;
    }();
    return api ? &*api : nullptr;
}

// Tags given to observeProperty() and returned in reply_userdata, by which drainEvents() tells the
// properties apart without comparing names. They run from 1 to 5.
enum MpvVideoProperty : quint64 {
    kMpvVideoTimePos = 1,
    kMpvVideoDuration,
    kMpvVideoPause,
    kMpvVideoCoreIdle,
    kMpvVideoEofReached,
};
// Shares the reply_userdata field with the tags above and lies outside their range. Seeks are sent
// with 0, so their replies match nothing.
constexpr quint64 kMpvVideoScreenshotReply = 100;

// Rounds to the nearest millisecond instead of cutting off: 1.2346 s is 1234.6 ms and becomes 1235
// ms.
std::chrono::milliseconds mpvVideoMillis(double seconds)
{
    return std::chrono::milliseconds(static_cast<qint64>(std::llround(seconds * 1000.0)));
}

} // namespace

// Where libmpv's callbacks find the player: cleared when the player goes, so a
// callback that comes late finds nobody.
struct MpvVideoLink {
    MpvVideoPlayer *player = nullptr;
};

// The handle and the render context, shared with a frame being drawn so that
// both are freed (on the UI thread) only after the last frame is done.
struct MpvVideoCore {
    const MpvVideoApi *api = nullptr;
    mpv_handle *handle = nullptr;
    mpv_render_context *render = nullptr;
    // `link` is what queued calls copy; being weak, it does not keep the target alive. `ownLink`
    // is the one lasting owner, so the link expires with the core.
    std::weak_ptr<MpvVideoLink> link;
    std::shared_ptr<MpvVideoLink> ownLink;

    ~MpvVideoCore()
    {
        // The render context goes before the core it belongs to.
        if (render)
            api->renderFree(render);
        if (handle)
            api->terminateDestroy(handle);
    }

    // Runs `step` on the UI thread with the player, if it still exists.
    void post(void (*step)(MpvVideoPlayer *)) const
    {
        // Without an application object there is no event loop to deliver to, so the call is
        // dropped.
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [weak = link, step] {
                if (const std::shared_ptr<MpvVideoLink> l = weak.lock(); l && l->player)
                    step(l->player);
            },
            Qt::QueuedConnection);
    }
};

// Builds the core in a local pointer and stores it in m_core as the last step. An early return
// therefore drops a half-built core, whose destructor frees whatever exists by then, and
// isAvailable() stays false.
MpvVideoPlayer::MpvVideoPlayer(Options options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_context(std::make_unique<QObject>())
    , m_muted(options.muted)
{
    const MpvVideoApi *api = mpvVideoApi();
    if (!api)
        return;
    // libmpv refuses to start under a numeric locale other than "C".
    std::setlocale(LC_NUMERIC, "C");
    auto core = std::make_shared<MpvVideoCore>();
    core->api = api;
    core->ownLink = std::make_shared<MpvVideoLink>(MpvVideoLink{this});
    core->link = core->ownLink;
    core->handle = api->create();
    if (!core->handle)
        return;
    mpv_handle *h = core->handle;
    const auto option = [api, h](const char *name, const QByteArray &value) {
        api->setOptionString(h, name, value.constData());
    };
    // Nothing but the file itself: no configuration, scripts, downloaders,
    // playlists, references to other files or network protocols.
    for (const MpvOption &limit : mpvPlayerLimits(MpvSourceKind::localFiles))
        option(limit.name, limit.value);
    // Keeps libmpv running while no file is loaded, which is the state between this constructor
    // and the first open().
    option("idle", "yes");
    // Holds the file and its last frame at the end instead of unloading it, so that a seek back
    // still works. libmpv also pauses there, which open() has to undo.
    option("keep-open", "yes");
    option("hwdec", "no");
    // The render context below needs the "libmpv" output. With "null" no context is made, and
    // requestFrame() returns at once.
    option("vo", m_options.renderFrames ? "libmpv" : "null");
    option("mute", m_options.muted ? "yes" : "no");
    if (m_options.noAudio) {
        option("aid", "no");
        option("ao", "null");
    }
    // The limit applies to the data ahead and to the data behind separately, so with 1048576 bytes
    // the two together may reach 2 MiB.
    const QByteArray cache = QByteArray::number(m_options.demuxerCacheBytes);
    option("demuxer-max-bytes", cache);
    option("demuxer-max-back-bytes", cache);
    if (api->initialize(h) < 0) {
        devWarn(lcDocumentViewer(), kVideoPlayerLogName, u"libmpv did not start"_s);
        return;
    }
    if (m_options.renderFrames) {
        char apiType[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (api->renderCreate(&core->render, h, params) < 0) {
            core->render = nullptr;
            devWarn(lcDocumentViewer(), kVideoPlayerLogName, u"no frame renderer"_s);
            return;
        }
    }
    // Errors only; they come out through logMessage.
    api->requestLogMessages(h, "error");
    api->observeProperty(h, kMpvVideoTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    api->observeProperty(h, kMpvVideoDuration, "duration", MPV_FORMAT_DOUBLE);
    api->observeProperty(h, kMpvVideoPause, "pause", MPV_FORMAT_FLAG);
    api->observeProperty(h, kMpvVideoCoreIdle, "core-idle", MPV_FORMAT_FLAG);
    api->observeProperty(h, kMpvVideoEofReached, "eof-reached", MPV_FORMAT_FLAG);
    // Both callbacks come on libmpv's threads: hop to the UI thread.
    api->setWakeupCallback(
        h,
        [](void *data) {
            static_cast<MpvVideoCore *>(data)->post([](MpvVideoPlayer *p) { p->drainEvents(); });
        },
        core.get());
    if (core->render) {
        api->renderSetUpdateCallback(
            core->render,
            [](void *data) {
                static_cast<MpvVideoCore *>(data)->post([](MpvVideoPlayer *p) {
                    // libmpv forbids calling its API from inside the callback, so the update is
                    // asked for here, after the hop. The flags may report something other than a
                    // new frame, and then nothing is drawn.
                    const MpvVideoCore &c = *p->m_core;
                    if (c.api->renderUpdate(c.render) & MPV_RENDER_UPDATE_FRAME)
                        p->requestFrame();
                });
            },
            core.get());
    }
    // Moves the pointer, not the core, so the address given to the callbacks stays valid. Calls
    // they have already queued run after the constructor has returned and find m_core set.
    m_core = std::move(core);
}

MpvVideoPlayer::~MpvVideoPlayer()
{
    if (!m_core)
        return;
    // Cleared first, so calls already waiting in the event queue do nothing. Then the callbacks
    // are removed, because the core may outlive the player while a frame is being drawn.
    m_core->ownLink->player = nullptr;
    m_core->api->setWakeupCallback(m_core->handle, nullptr, nullptr);
    if (m_core->render)
        m_core->api->renderSetUpdateCallback(m_core->render, nullptr, nullptr);
    // A frame still being drawn holds the core; it is freed when that frame is back.
}

bool MpvVideoPlayer::isAvailable() const
{
    return m_core != nullptr;
}

// True means that libmpv accepted the command, not that the file can be played: loading goes on
// afterwards, and a file that cannot be read is reported later by ended(true).
bool MpvVideoPlayer::open(const QString &path)
{
    // Only a file of this machine, by its absolute path: a path cannot be
    // read as a protocol, a playlist address or an option.
    const QFileInfo info(path);
    if (!m_core || !info.isAbsolute() || !info.isFile())
        return false;
    // Reset before setPaused(false) below, which would otherwise add a seek to the start.
    m_ended = false;
    const QByteArray bytes = QDir::cleanPath(info.absoluteFilePath()).toUtf8();
    const char *args[] = {"loadfile", bytes.constData(), "replace", nullptr};
    if (m_core->api->command(m_core->handle, args) < 0)
        return false;
    // The pause property outlasts a change of file, so a new file would stay still after the last
    // one was paused or ran to its end.
    if (m_paused)
        setPaused(false);
    return true;
}

void MpvVideoPlayer::setPaused(bool paused)
{
    if (!m_core)
        return;
    // Playing again at the end starts over.
    if (!paused && m_ended)
        seek(std::chrono::milliseconds(0));
    m_core->api->setPropertyString(m_core->handle, "pause", paused ? "yes" : "no");
}

void MpvVideoPlayer::seek(std::chrono::milliseconds position)
{
    if (!m_core)
        return;
    // Seconds with three decimals, which keeps each millisecond: 1500 ms becomes "1.500".
    // QByteArray::number always writes a point, whatever the locale.
    const QByteArray seconds = QByteArray::number(double(position.count()) / 1000.0, 'f', 3);
    const char *args[] = {"seek", seconds.constData(), "absolute", nullptr};
    m_core->api->commandAsync(m_core->handle, 0, args);
}

void MpvVideoPlayer::setMuted(bool muted)
{
    m_muted = muted;
    if (m_core)
        m_core->api->setPropertyString(m_core->handle, "mute", muted ? "yes" : "no");
}

void MpvVideoPlayer::setVolume(int volume)
{
    // Out-of-range values are pulled to the nearest end: 130 becomes 100 and -5 becomes 0. The
    // value is kept even without a core.
    m_volume = std::clamp(volume, 0, 100);
    if (m_core)
        m_core->api->setPropertyString(m_core->handle, "volume",
                                       QByteArray::number(m_volume).constData());
}

void MpvVideoPlayer::setFrameSize(QSize size)
{
    if (size == m_frameSize)
        return;
    m_frameSize = size;
    requestFrame();
}

// Starts drawing one frame at the current size. One drawing runs at a time; requests that come
// meanwhile fold into m_frameWanted, so three updates during one drawing lead to a single further
// one.
void MpvVideoPlayer::requestFrame()
{
    if (!m_core || !m_core->render || m_frameSize.isEmpty())
        return;
    if (m_rendering) {
        m_frameWanted = true;
        return;
    }
    m_rendering = true;
    m_frameWanted = false;
    const quint64 generation = ++m_generation;
    std::shared_ptr<MpvVideoCore> core = m_core;
    const QSize size = m_frameSize;
    QThreadPool::globalInstance()->start([core, size, generation]() mutable {
        QImage image(size, QImage::Format_RGB32);
        int dims[2] = {size.width(), size.height()};
        // Blue, green, red and an unused byte, which is how Format_RGB32 lies in memory on a
        // little-endian machine. At a width of 640 a row takes 2560 bytes.
        char format[] = "bgr0";
        size_t stride = size_t(image.bytesPerLine());
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, dims},
                                     {MPV_RENDER_PARAM_SW_FORMAT, format},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        core->api->renderRender(core->render, params);
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        // The core travels back, so it is released on the UI thread.
        QMetaObject::invokeMethod(
            app,
            [core, image = std::move(image), generation]() mutable {
                // Locked before the core is released: the core holds the lasting reference, so the
                // link could otherwise expire between the two steps.
                const std::shared_ptr<MpvVideoLink> link = core->link.lock();
                core.reset();
                if (link && link->player)
                    link->player->acceptFrame(std::move(image), generation);
            },
            Qt::QueuedConnection);
    });
}

// Takes a finished drawing and starts the next one if needed. If the size went from 640x360 to
// 1280x720 during the drawing, the small image is dropped, the previous frame stays, and a new
// drawing starts at the new size.
void MpvVideoPlayer::acceptFrame(QImage frame, quint64 generation)
{
    m_rendering = false;
    if (generation == m_generation && frame.size() == m_frameSize) {
        m_frame = std::move(frame);
        emit frameDrawn();
    }
    if (m_frameWanted || m_frame.size() != m_frameSize)
        requestFrame();
}

// Answers through screenshotDone, at once when there is no core or the command is refused,
// otherwise from drainEvents() when the reply arrives. Connect to the signal before calling.
void MpvVideoPlayer::takeScreenshot(const QString &path)
{
    if (!m_core) {
        emit screenshotDone(false);
        return;
    }
    const QByteArray file = path.toUtf8();
    const char *args[] = {"screenshot-to-file", file.constData(), "video", nullptr};
    if (m_core->api->commandAsync(m_core->handle, kMpvVideoScreenshotReply, args) < 0)
        emit screenshotDone(false);
}

// Empties libmpv's event queue. One wakeup may stand for several events, so stopping after the
// first could leave the rest waiting until something else happens.
void MpvVideoPlayer::drainEvents()
{
    if (!m_core)
        return;
    QPointer<MpvVideoPlayer> self(this);
    for (;;) {
        // A timeout of 0 returns without blocking the UI thread. The event and its data are valid
        // only until the next waitEvent call, so the cases copy what they pass on.
        mpv_event *event = m_core->api->waitEvent(m_core->handle, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            return;
        switch (event->event_id) {
        case MPV_EVENT_LOG_MESSAGE: {
            const auto *log = static_cast<mpv_event_log_message *>(event->data);
            emit logMessage(PlayerLogMessage{QString::fromUtf8(log->prefix),
                                             QString::fromUtf8(log->level),
                                             QString::fromUtf8(log->text).trimmed()});
            break;
        }
        case MPV_EVENT_START_FILE: m_ended = false; break;
        case MPV_EVENT_PLAYBACK_RESTART: emit playbackRestarted(); break;
        // Because of keep-open, a file that plays out stays loaded and shows its end through
        // eof-reached below. Only an error counts here; the end caused by loading another file is
        // passed over.
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR) {
                m_ended = true;
                emit ended(true);
            }
            break;
        }
        case MPV_EVENT_COMMAND_REPLY:
            if (event->reply_userdata == kMpvVideoScreenshotReply)
                emit screenshotDone(event->error >= 0);
            break;
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto *change = static_cast<mpv_event_property *>(event->data);
            // A property with no value at the moment, such as the duration before a file is
            // loaded, comes without data. The last known value is then kept.
            if (!change->data)
                break;
            if (change->format == MPV_FORMAT_DOUBLE) {
                const auto value = mpvVideoMillis(*static_cast<double *>(change->data));
                if (event->reply_userdata == kMpvVideoTimePos) {
                    // Stored before the signal, here and in the other cases, and no member is
                    // touched after it until the check at the end of the loop, since a slot may
                    // delete the player.
                    m_position = value;
                    emit positionChanged(value);
                } else if (event->reply_userdata == kMpvVideoDuration) {
                    m_duration = value;
                    emit durationChanged(value);
                }
            } else if (change->format == MPV_FORMAT_FLAG) {
                // libmpv writes a flag as an int, so it is read as one and not as a bool.
                const bool flag = *static_cast<int *>(change->data) != 0;
                if (event->reply_userdata == kMpvVideoPause) {
                    m_paused = flag;
                    emit pausedChanged(flag);
                } else if (event->reply_userdata == kMpvVideoCoreIdle) {
                    // core-idle is the opposite of playing. With m_playing false, a flag of false
                    // sets it to true and signals; a second false changes nothing and stays
                    // silent.
                    if (m_playing != !flag) {
                        m_playing = !flag;
                        emit playingChanged(m_playing);
                    }
                } else if (event->reply_userdata == kMpvVideoEofReached && flag && !m_ended) {
                    m_ended = true;
                    emit ended(false);
                }
            }
            break;
        }
        default: break;
        }
        // A slot may have dropped the player.
        if (!self)
            return;
    }
}

} // namespace tavrin

#include "moc_mpv_video_player.cpp"
