#include "app/root/session_realtime.h"

#include "core/socket/reverb_providers.h"
#include "core/socket/routing/collection_socket_router.h"
#include "core/socket/routing/conversation_list_socket_router.h"
#include "core/socket/routing/feature_socket_routers.h"
#include "core/socket/routing/socket_check_coordinators.h"
#include "core/socket/routing/socket_session.h"
#include "core/state/provider_container.h"
#include "features/conversations/presentation/conversation_list_drivers.h"

namespace tavrin {

namespace {

template <class P>
void keepAlive(std::vector<Subscription> &out, ProviderContainer &container, const P &provider)
{
    out.push_back(container.listen(provider, [](const auto &) {}));
}

} // namespace

std::vector<Subscription> keepSessionRealtimeAlive(ProviderContainer &container)
{
    std::vector<Subscription> subs;
    keepAlive(subs, container, reverbConnectionProvider);
    keepAlive(subs, container, reverbReconnectProvider);
    keepAlive(subs, container, conversationSocketCheckProvider);
    keepAlive(subs, container, collectionSocketCheckProvider);
    keepAlive(subs, container, coreMemorySocketCheckProvider);
    keepAlive(subs, container, noteSocketCheckProvider);
    keepAlive(subs, container, meetingMinuteSocketCheckProvider);
    // Every reconnection reloads the conversation lists silently.
    keepAlive(subs, container, conversationReconnectResyncProvider);

    const std::optional<QString> userId = container.read(socketSessionProvider).userId;
    if (!userId || userId->isEmpty())
        return subs;
    // Permissions and the profile first: later routers read what they set.
    for (const auto *family :
         {&rolePermissionSocketProvider, &userProfileSocketProvider,
          &conversationListSocketProvider, &collectionSocketProvider, &noteSocketProvider,
          &meetingMinuteSocketProvider, &activeNowSocketProvider, &googleCalendarSocketProvider,
          &companyListSocketProvider})
        keepAlive(subs, container, (*family)(*userId));
    return subs;
}

} // namespace tavrin
