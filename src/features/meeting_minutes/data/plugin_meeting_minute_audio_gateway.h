#pragma once

#include "core/async/alive_guard.h"
#include "features/meeting_minutes/domain/meeting_minute_audio_gateway.h"

#include <memory>

namespace tavrin {

class ChatAudioGateway;

/// A recorded segment's player over one of the program's audio players (the
/// chat's libmpv player, audio only), owned alone: a fresh one per segment.
/// `playUrl` opens the address and starts it; playing is reported once the
/// player has started, paused or resumed. `dispose` silences the player at
/// once and destroys it on the next turn of the event loop (it may be
/// reporting an event when it is disposed). UI thread.
class PluginMeetingMinuteAudioGateway final : public MeetingMinuteAudioGateway {
public:
    explicit PluginMeetingMinuteAudioGateway(std::unique_ptr<ChatAudioGateway> player);
    ~PluginMeetingMinuteAudioGateway() override;

    void setEvents(Events events) override;
    [[nodiscard]] QCoro::Task<VoidResult> playUrl(QString url) override;
    [[nodiscard]] QCoro::Task<VoidResult> pause() override;
    [[nodiscard]] QCoro::Task<VoidResult> resume() override;
    [[nodiscard]] QCoro::Task<VoidResult> dispose() override;

private:
    [[nodiscard]] QCoro::Task<VoidResult> setPlaying(bool playing);
    void reportPlaying(bool playing) const;

    std::unique_ptr<ChatAudioGateway> m_player;
    Events m_events;
    AliveGuard m_alive;
};

} // namespace tavrin
