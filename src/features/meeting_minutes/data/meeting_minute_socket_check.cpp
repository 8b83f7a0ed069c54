/*
 * Provides the meeting-minute check coordinator, which the shared listCheckCoordinator builds from
 * the check-result provider, three fixed names and the check port read at that moment.
 */
#include "features/meeting_minutes/data/meeting_minute_socket_check.h"

#include "core/socket/routing/check_result_providers.h"

using namespace Qt::StringLiterals;

namespace tavrin {

const Provider<std::shared_ptr<SocketCheckCoordinator>> meetingMinuteSocketCheckProvider{
    [](Ref &ref) {
        return listCheckCoordinator(
            ref, meetingMinuteSocketCheckResultProvider,
            {u"MeetingMinuteSocketCheck"_s, u"client-meeting-minute-check"_s, u"Meeting minute"_s},
            ref.read(meetingMinuteCheckPortProvider));
    },
    {.name = "meetingMinuteSocketCheckProvider"}};

} // namespace tavrin
