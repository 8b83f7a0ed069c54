#pragma once

#include "core/state/provider.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace tavrin {

/// One platform audio player for one segment of a minute's recording
/// (audio only). Its events arrive on the UI thread through the handlers
/// last set; `setEvents({})` drops them, so nothing arrives afterwards.
/// `dispose` releases the player: it makes no sound after it.
class MeetingMinuteAudioGateway {
public:
    struct Events {
        /// The position inside the source.
        std::function<void(std::chrono::microseconds)> position;
        /// The length of the source, once the player knows it.
        std::function<void(std::chrono::microseconds)> duration;
        /// True when the player enters its playing state, false when it leaves it.
        std::function<void(bool)> playingChanged;
        /// The source has played to its end.
        std::function<void()> completed;
    };

    MeetingMinuteAudioGateway() = default;
    MeetingMinuteAudioGateway(const MeetingMinuteAudioGateway &) = delete;
    MeetingMinuteAudioGateway &operator=(const MeetingMinuteAudioGateway &) = delete;
    virtual ~MeetingMinuteAudioGateway();

    virtual void setEvents(Events events) = 0;
    /// Starts playing a network source; fails when the player fails.
    [[nodiscard]] virtual QCoro::Task<VoidResult> playUrl(QString url) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> pause() = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> resume() = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> dispose() = 0;
};

/// Makes a new player each time it is called.
using MeetingMinuteAudioGatewayFactory =
    std::function<std::shared_ptr<MeetingMinuteAudioGateway>()>;

/// The players of recorded minutes; the composition sets the libmpv one.
extern const Provider<MeetingMinuteAudioGatewayFactory> meetingMinuteAudioGatewayFactoryProvider;

} // namespace tavrin
