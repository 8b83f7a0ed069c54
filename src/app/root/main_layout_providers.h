#pragma once

#include "app/root/app_tab.h"
#include "app/root/area_registry.h"
#include "app/root/connection_watch.h"
#include "core/network/liveness_providers.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"

#include <optional>

namespace tavrin {

/// The selected tab of the main layout, from the home tab; areas that jump
/// to a tab write it.
inline const StateProvider<AppTab> selectedTabProvider{
    [](Ref &ref) { return ref.read(areaRegistryProvider)->homeTab(); }};

/// Whether the desktop sidebar shows its labels (it starts collapsed).
inline const StateProvider<bool> sidebarExpandedProvider{[](Ref &) { return false; }};

/// How the session's live updates stand: flowing, cut off because the service
/// is unreachable, or waiting for the real-time link or a live channel to
/// recover. The one connection state: the banner and the toast read it.
enum class LiveUpdatesStatus : quint8 { live, offline, reconnecting };

inline const Provider<LiveUpdatesStatus> liveUpdatesStatusProvider{[](Ref &ref) {
    if (!ref.watch(shellSessionProvider).hasUser)
        return LiveUpdatesStatus::live;
    if (ref.watch(checkHasInternetProvider) == std::optional<bool>(false))
        return LiveUpdatesStatus::offline;
    if (ref.watch(socketLinkDegradedProvider))
        return LiveUpdatesStatus::reconnecting;
    bool faulted = false;
    for (const AreaRegistry::LiveChannel &channel : ref.watch(areaRegistryProvider)->liveChannels())
        faulted = ref.watch(*channel.faulted) || faulted;
    return faulted ? LiveUpdatesStatus::reconnecting : LiveUpdatesStatus::live;
}};

/// True when live updates are known to be impaired: no reachable service, or a
/// live channel of the session in its error state.
inline const Provider<bool> liveUpdatesDegradedProvider{
    [](Ref &ref) { return ref.watch(liveUpdatesStatusProvider) != LiveUpdatesStatus::live; }};

} // namespace tavrin
