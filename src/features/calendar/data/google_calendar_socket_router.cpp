/*
 * Maps the service's "GoogleCalendarConnected" socket event to an invalidation of the shown
 * calendar link. The payload is ignored because the event serves purely as a signal; the new state
 * gets its values from a status request.
 */
#include "features/calendar/data/google_calendar_socket_router.h"

#include "core/socket/routing/feature_socket_target.h"
#include "core/state/provider_container.h"

using namespace Qt::StringLiterals;

namespace tavrin {

const SocketRouterFamily googleCalendarSocketProvider{
    socketRouterBuilder(
        u"GoogleCalendarSocket"_s,
        [](const std::shared_ptr<SocketRouterScope> &scope) {
            return SocketEventMap{
                {u"GoogleCalendarConnected"_s, scope->handler([scope](const QJsonValue &) {
                     scope->log(
                         u"GoogleCalendarConnected received — invalidating googleCalendarProvider"_s);
                     // Going through the target provider keeps this router independent of the
                     // calendar notifier's own header.
                     scope->container()
                         .read(featureSocketTargetProvider)
                         ->invalidateGoogleCalendar();
                 })}};
        }),
    {.name = "googleCalendarSocketProvider"}};

} // namespace tavrin
