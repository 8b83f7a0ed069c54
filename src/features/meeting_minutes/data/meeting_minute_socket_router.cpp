/*
 * Builds the meeting-minute socket router from two callbacks over one scope: one supplies the
 * guarded events, the other a function that rechecks the minute list.
 */
#include "features/meeting_minutes/data/meeting_minute_socket_router.h"

#include "core/socket/routing/check_answer_routes.h"
#include "core/socket/routing/feature_socket_target.h"
#include "core/state/provider_container.h"

using namespace Qt::StringLiterals;

namespace tavrin {

const SocketRouterFamily meetingMinuteSocketProvider{
    socketRouterBuilder(
        u"MeetingMinuteSocket"_s,
        [](const std::shared_ptr<SocketRouterScope> &scope) {
            return scope->guarded(meetingMinuteSocketEvents(scope->container()));
        },
        [](const std::shared_ptr<SocketRouterScope> &scope) {
            // The scope is held weakly so that this function does not keep it alive; once it is
            // gone or no longer live, a call does nothing.
            return [weak = std::weak_ptr<SocketRouterScope>(scope)] {
                const auto live = weak.lock();
                if (live && live->isLive())
                    live->container()
                        .read(featureSocketTargetProvider)
                        ->recheckMeetingMinuteListIfShown();
            };
        }),
    {.name = "meetingMinuteSocketProvider"}};

} // namespace tavrin
