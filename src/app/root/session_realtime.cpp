/*
 * Gathers the subscriptions that hold the connection, its watchers and the socket routers, and
 * hands them to the caller, whose vector decides how long they run. The routers are built for a
 * user id, so they come last and only when there is one.
 */
#include "app/root/session_realtime.h"

#include "app/root/area_registry.h"
#include "app/root/connection_watch.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/routing/socket_session.h"
#include "core/state/provider_container.h"

namespace tavrin {

std::vector<Subscription> keepSessionRealtimeAlive(ProviderContainer &container)
{
    std::vector<Subscription> subs;
    // The callbacks are empty because holding the subscription is all that matters here.
    subs.push_back(container.listen(reverbConnectionProvider, [](const auto &) {}));
    subs.push_back(container.listen(reverbReconnectProvider, [](const auto &) {}));
    subs.push_back(container.listen(connectionWatchProvider, [](const auto &) {}));
    const std::shared_ptr<const AreaRegistry> rows = container.read(areaRegistryProvider);
    for (const AreaRegistry::KeptProvider &keeper : rows->keptWhileShown())
        subs.push_back(keeper.keep(container));

    const std::optional<QString> userId = container.read(socketSessionProvider).userId;
    // An empty id counts as none; what was gathered so far is still returned.
    if (!userId || userId->isEmpty())
        return subs;
    // In the areas' order: those whose routers set what later ones read come first.
    for (const AreaRegistry::SocketRouter &row : rows->socketRouters())
        subs.push_back(container.listen((*row.router)(*userId), [](const auto &) {}));
    return subs;
}

} // namespace tavrin
