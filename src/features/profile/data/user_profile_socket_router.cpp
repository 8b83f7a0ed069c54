/*
 * Listens for the service's notice that the user's profile changed and passes it on as a profile
 * invalidation. The event's payload is ignored, so the new data has to come from a fetch.
 */
#include "features/profile/data/user_profile_socket_router.h"

#include "core/socket/routing/feature_socket_target.h"
#include "core/state/provider_container.h"

using namespace Qt::StringLiterals;

namespace tavrin {

const SocketRouterFamily userProfileSocketProvider{
    socketRouterBuilder(
        u"UserProfileSocket"_s,
        [](const std::shared_ptr<SocketRouterScope> &scope) {
            return SocketEventMap{
                {u"UserProfileUpdated"_s, scope->handler([scope](const QJsonValue &) {
                     scope->log(
                         u"UserProfileUpdated received — invalidating fetchProfileProvider"_s);
                     // The target is looked up when the event arrives, not when the router is
                     // built.
                     scope->container().read(featureSocketTargetProvider)->invalidateProfile();
                 })}};
        }),
    {.name = "userProfileSocketProvider"}};

} // namespace tavrin
