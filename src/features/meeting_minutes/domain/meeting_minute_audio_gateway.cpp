/*
 * Gives the gateway its out-of-line destructor and a factory provider that starts as a placeholder
 * and has to be overridden.
 */
#include "features/meeting_minutes/domain/meeting_minute_audio_gateway.h"

#include "core/state/required_override.h"

namespace tavrin {

MeetingMinuteAudioGateway::~MeetingMinuteAudioGateway() = default;

const Provider<MeetingMinuteAudioGatewayFactory> meetingMinuteAudioGatewayFactoryProvider{
    mustBeOverridden<MeetingMinuteAudioGatewayFactory>("meetingMinuteAudioGatewayFactoryProvider")};

} // namespace tavrin
