#pragma once

#include "core/async/alive_guard.h"
#include "core/time/clock.h"
#include "features/chat/domain/chat_audio_player_notifier.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

struct mpv_handle;

namespace tavrin {

struct MpvAudioApi;
struct MpvAudioWait;

/// The chat's audio player on libmpv (loaded on first use): audio only, the
/// video track off, no configuration files, scripts or terminal. A load waits
/// for the file to open (at most `loadTimeout` on the clock) and fails with
/// the player's error code and the last error it logged. UI thread.
class MpvChatAudioGateway final : public ChatAudioGateway {
public:
    struct Options {
        /// The audio output; "null" plays nowhere (tests, machines without sound).
        QString audioOutput;
        std::chrono::milliseconds loadTimeout{15'000};
    };

    MpvChatAudioGateway(Clock &clock, Options options);
    ~MpvChatAudioGateway() override;

    /// Whether libmpv could be loaded and started.
    [[nodiscard]] bool isAvailable() const { return m_handle != nullptr; }

    void setEvents(Events events) override { m_events = std::move(events); }
    [[nodiscard]] QCoro::Task<VoidResult> setUrl(QString url) override;
    [[nodiscard]] QCoro::Task<VoidResult> setFile(QString path) override;
    [[nodiscard]] QCoro::Task<VoidResult> resume() override;
    [[nodiscard]] QCoro::Task<VoidResult> pause() override;
    [[nodiscard]] QCoro::Task<VoidResult> stop() override;
    [[nodiscard]] QCoro::Task<std::optional<std::chrono::milliseconds>> duration() override;

private:
    [[nodiscard]] QCoro::Task<VoidResult> load(QString source);
    void drainEvents();
    [[nodiscard]] VoidResult setPaused(bool paused);

    Clock *m_clock;
    Options m_options;
    const MpvAudioApi *m_api = nullptr;
    mpv_handle *m_handle = nullptr;
    std::unique_ptr<QObject> m_context;
    Events m_events;
    /// The load waiting for the file to open or fail.
    std::shared_ptr<MpvAudioWait> m_pendingLoad;
    QString m_lastError;
    AliveGuard m_alive;
};

} // namespace tavrin
