#include "features/chat/data/mpv_chat_audio_gateway.h"

#include "core/async/wake_once.h"
#include "features/chat/data/logging.h"
#include "utils/media/mpv_player_limits.h"

#include <QLibrary>
#include <QMetaObject>

#include <mpv/client.h>

#include <clocale>
#include <cmath>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

// The part of libmpv's client interface the player calls, resolved at run time
// (linking it would load a few hundred libraries into every start).
struct MpvAudioApi {
    decltype(&mpv_create) create = nullptr;
    decltype(&mpv_set_option_string) setOptionString = nullptr;
    decltype(&mpv_initialize) initialize = nullptr;
    decltype(&mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&mpv_command) command = nullptr;
    decltype(&mpv_set_property_string) setPropertyString = nullptr;
    decltype(&mpv_get_property) getProperty = nullptr;
    decltype(&mpv_observe_property) observeProperty = nullptr;
    decltype(&mpv_wait_event) waitEvent = nullptr;
    decltype(&mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&mpv_request_log_messages) requestLogMessages = nullptr;
    decltype(&mpv_error_string) errorString = nullptr;
    decltype(&mpv_free) free = nullptr;
};

// One load waiting for the file to open: the error code, when it failed.
struct MpvAudioWait {
    WakeOnce wake;
    bool finished = false;
    std::optional<int> error;
};

namespace {

const MpvAudioApi *mpvAudioApi()
{
    // Loaded once per process and never unloaded: the player may live to the end.
    // The handle is the process's own; QLibrary leaves the library loaded when it goes.
    static QLibrary library(u"mpv"_s, 2);
    static const std::optional<MpvAudioApi> api = []() -> std::optional<MpvAudioApi> {
        if (!library.load()) {
            qCWarning(lcChatRemote) << "libmpv not found for audio playback";
            return std::nullopt;
        }
        const auto get = [](const char *name) { return library.resolve(name); };
        std::optional<MpvAudioApi> out(std::in_place);
        out->create = reinterpret_cast<decltype(&mpv_create)>(get("mpv_create"));
        out->setOptionString =
            reinterpret_cast<decltype(&mpv_set_option_string)>(get("mpv_set_option_string"));
        out->initialize = reinterpret_cast<decltype(&mpv_initialize)>(get("mpv_initialize"));
        out->terminateDestroy =
            reinterpret_cast<decltype(&mpv_terminate_destroy)>(get("mpv_terminate_destroy"));
        out->command = reinterpret_cast<decltype(&mpv_command)>(get("mpv_command"));
        out->setPropertyString =
            reinterpret_cast<decltype(&mpv_set_property_string)>(get("mpv_set_property_string"));
        out->getProperty = reinterpret_cast<decltype(&mpv_get_property)>(get("mpv_get_property"));
        out->observeProperty =
            reinterpret_cast<decltype(&mpv_observe_property)>(get("mpv_observe_property"));
        out->waitEvent = reinterpret_cast<decltype(&mpv_wait_event)>(get("mpv_wait_event"));
        out->setWakeupCallback =
            reinterpret_cast<decltype(&mpv_set_wakeup_callback)>(get("mpv_set_wakeup_callback"));
        out->requestLogMessages =
            reinterpret_cast<decltype(&mpv_request_log_messages)>(get("mpv_request_log_messages"));
        out->errorString = reinterpret_cast<decltype(&mpv_error_string)>(get("mpv_error_string"));
        out->free = reinterpret_cast<decltype(&mpv_free)>(get("mpv_free"));
        if (!out->create || !out->setOptionString || !out->initialize || !out->terminateDestroy ||
            !out->command || !out->setPropertyString || !out->getProperty ||
            !out->observeProperty || !out->waitEvent || !out->setWakeupCallback ||
            !out->requestLogMessages || !out->errorString || !out->free) {
            qCWarning(lcChatRemote) << "libmpv lacks a function the audio player needs";
            return std::nullopt;
        }
        return out;
    }();
    return api ? &*api : nullptr;
}

constexpr quint64 kMpvAudioTimePos = 1;
constexpr quint64 kMpvAudioDuration = 2;

std::chrono::milliseconds mpvAudioMillis(double seconds)
{
    return std::chrono::milliseconds(static_cast<qint64>(std::llround(seconds * 1000.0)));
}

} // namespace

MpvChatAudioGateway::MpvChatAudioGateway(Clock &clock, Options options)
    : m_clock(&clock)
    , m_options(std::move(options))
    , m_api(mpvAudioApi())
    , m_context(std::make_unique<QObject>())
{
    if (!m_api)
        return;
    // libmpv refuses to start under a numeric locale other than "C".
    std::setlocale(LC_NUMERIC, "C");
    m_handle = m_api->create();
    if (!m_handle)
        return;
    const auto option = [this](const char *name, const char *value) {
        m_api->setOptionString(m_handle, name, value);
    };
    // The video viewer's limits; voice notes also stream from their address.
    for (const MpvOption &limit : mpvPlayerLimits(MpvSourceKind::webStreams))
        option(limit.name, limit.value.constData());
    option("vid", "no");
    option("video", "no");
    option("vo", "null");
    option("idle", "yes");
    option("pause", "yes");
    option("keep-open", "no");
    option("network-timeout", "10");
    if (!m_options.audioOutput.isEmpty())
        option("ao", m_options.audioOutput.toUtf8().constData());
    if (m_api->initialize(m_handle) < 0) {
        m_api->terminateDestroy(m_handle);
        m_handle = nullptr;
        return;
    }
    // Warnings too: the HTTP status of a failed stream is only a warning.
    m_api->requestLogMessages(m_handle, "warn");
    m_api->observeProperty(m_handle, kMpvAudioTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    m_api->observeProperty(m_handle, kMpvAudioDuration, "duration", MPV_FORMAT_DOUBLE);
    // Called on libmpv's thread: hop to the UI thread, where events are read.
    m_api->setWakeupCallback(
        m_handle,
        [](void *data) {
            auto *self = static_cast<MpvChatAudioGateway *>(data);
            QMetaObject::invokeMethod(
                self->m_context.get(), [self] { self->drainEvents(); }, Qt::QueuedConnection);
        },
        this);
}

MpvChatAudioGateway::~MpvChatAudioGateway()
{
    if (m_handle) {
        m_api->setWakeupCallback(m_handle, nullptr, nullptr);
        m_api->terminateDestroy(m_handle);
    }
    // Queued drains die with the context before they can run.
    m_context.reset();
    if (m_pendingLoad)
        m_pendingLoad->wake.wake();
}

void MpvChatAudioGateway::drainEvents()
{
    if (!m_handle)
        return;
    // libmpv hands out queued events before queued log lines, so a load that
    // ended is answered only once the lines logged before its end are read.
    std::shared_ptr<MpvAudioWait> settled;
    for (;;) {
        mpv_event *event = m_api->waitEvent(m_handle, 0);
        if (!event || event->event_id == MPV_EVENT_NONE) {
            if (settled)
                settled->wake.wake();
            return;
        }
        switch (event->event_id) {
        case MPV_EVENT_LOG_MESSAGE: {

            const auto *log = static_cast<mpv_event_log_message *>(event->data);
            // Every error line of the load: the demuxer's reason comes before mpv's summary.
            if (!m_lastError.isEmpty())
                m_lastError += u"; "_s;
            m_lastError +=
                QString::fromUtf8(log->prefix) + u": "_s + QString::fromUtf8(log->text).trimmed();
            break;
        }
        case MPV_EVENT_FILE_LOADED:
            if (m_pendingLoad) {
                m_pendingLoad->finished = true;
                settled = m_pendingLoad;
            }
            break;
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            const bool failed = end->reason == MPV_END_FILE_REASON_ERROR;
            // While a load waits, only an error ends it: the end of the file
            // it replaces (stopped) comes first.
            if (m_pendingLoad && !m_pendingLoad->finished) {
                if (failed) {
                    m_pendingLoad->finished = true;
                    m_pendingLoad->error = end->error;
                    settled = m_pendingLoad;
                }
            } else if (end->reason == MPV_END_FILE_REASON_EOF && m_events.completed) {
                m_events.completed();
            }
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto *change = static_cast<mpv_event_property *>(event->data);
            if (change->format != MPV_FORMAT_DOUBLE || !change->data)
                break;
            const double seconds = *static_cast<double *>(change->data);
            if (event->reply_userdata == kMpvAudioTimePos && m_events.position)
                m_events.position(mpvAudioMillis(seconds));
            else if (event->reply_userdata == kMpvAudioDuration && m_events.duration)
                m_events.duration(mpvAudioMillis(seconds));
            break;
        }
        default: break;
        }
        if (!m_handle)
            return;
    }
}

QCoro::Task<VoidResult> MpvChatAudioGateway::setUrl(QString url)
{
    return load(std::move(url));
}

QCoro::Task<VoidResult> MpvChatAudioGateway::setFile(QString path)
{
    return load(std::move(path));
}

QCoro::Task<VoidResult> MpvChatAudioGateway::load(QString source)
{
    if (!m_handle)
        co_return VoidResult(Failure{u"Audio player unavailable"_s});
    const AliveToken gatewayAlive = m_alive.token();
    if (m_pendingLoad)
        m_pendingLoad->wake.wake(); // a newer load replaces it
    auto wait = std::make_shared<MpvAudioWait>();
    // Lines still queued belong to the file before: read them, then forget them.
    // (Log lines and events come from different threads, so the start of the
    // next file does not divide them reliably.)
    drainEvents();
    m_pendingLoad = wait;
    m_lastError.clear();
    const QByteArray bytes = source.toUtf8();
    const char *args[] = {"loadfile", bytes.constData(), "replace", nullptr};
    if (const int code = m_api->command(m_handle, args); code < 0) {
        m_pendingLoad.reset();
        co_return VoidResult(Failure{QString::fromUtf8(m_api->errorString(code)),
                                     std::make_shared<ChatAudioPlayerErrorCause>(code)});
    }
    wait->wake.setTimer(m_clock->startTimer(m_options.loadTimeout, [wait] { wait->wake.wake(); }));
    co_await wait->wake;
    if (!gatewayAlive)
        co_return VoidResult(Failure{u"Audio player closed"_s});
    if (m_pendingLoad == wait)
        m_pendingLoad.reset();
    if (!wait->finished)
        co_return VoidResult(Failure{u"Loading the audio timed out"_s});
    if (wait->error) {
        const QString text = m_lastError.isEmpty()
                                 ? QString::fromUtf8(m_api->errorString(*wait->error))
                                 : m_lastError + u" ("_s +
                                       QString::fromUtf8(m_api->errorString(*wait->error)) + u')';
        co_return VoidResult(
            Failure{text, std::make_shared<ChatAudioPlayerErrorCause>(*wait->error)});
    }
    // Opened, yet nothing it can decode: a stream of an unknown codec.
    char *audioTrack = nullptr;
    if (m_api->getProperty(m_handle, "aid", MPV_FORMAT_STRING, &audioTrack) >= 0 && audioTrack) {

        const bool none = qstrcmp(audioTrack, "no") == 0;
        m_api->free(audioTrack);
        if (none)
            co_return VoidResult(
                Failure{m_lastError.isEmpty() ? u"No audio decoder"_s : m_lastError,
                        std::make_shared<ChatAudioPlayerErrorCause>(MPV_ERROR_NOTHING_TO_PLAY)});
    }
    co_return VoidResult::success();
}

VoidResult MpvChatAudioGateway::setPaused(bool paused)
{
    if (!m_handle)
        return VoidResult(Failure{u"Audio player unavailable"_s});
    const int code = m_api->setPropertyString(m_handle, "pause", paused ? "yes" : "no");
    if (code < 0)
        return VoidResult(Failure{QString::fromUtf8(m_api->errorString(code)),
                                  std::make_shared<ChatAudioPlayerErrorCause>(code)});
    return VoidResult::success();
}

QCoro::Task<VoidResult> MpvChatAudioGateway::resume()
{
    co_return setPaused(false);
}

QCoro::Task<VoidResult> MpvChatAudioGateway::pause()
{
    co_return setPaused(true);
}

QCoro::Task<VoidResult> MpvChatAudioGateway::stop()
{
    if (!m_handle)
        co_return VoidResult::success();
    if (m_pendingLoad)
        m_pendingLoad->wake.wake();
    const char *args[] = {"stop", nullptr};
    m_api->command(m_handle, args);
    m_api->setPropertyString(m_handle, "pause", "yes");
    co_return VoidResult::success();
}

QCoro::Task<std::optional<std::chrono::milliseconds>> MpvChatAudioGateway::duration()
{
    std::optional<std::chrono::milliseconds> length;
    double seconds = 0.0;
    if (m_handle && m_api->getProperty(m_handle, "duration", MPV_FORMAT_DOUBLE, &seconds) >= 0 &&
        seconds > 0.0)
        length = mpvAudioMillis(seconds);
    co_return length;
}

} // namespace tavrin
