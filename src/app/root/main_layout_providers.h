#pragma once

#include "app/root/app_tab.h"
#include "app/root/connection_watch.h"
#include "core/network/liveness_providers.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/auth/domain/session_providers.h"
#include "features/roles/domain/role_providers.h"

#include <QString>

#include <optional>

namespace tavrin {

/// The selected tab of the main layout; features that jump to a tab write it.
inline const StateProvider<AppTab> selectedTabProvider{[](Ref &) { return AppTab::chat; }};

/// Whether the desktop sidebar shows its labels (it starts collapsed).
inline const StateProvider<bool> sidebarExpandedProvider{[](Ref &) { return false; }};

/// The collection opened in the chat's collection view, or none.
inline const StateProvider<std::optional<QString>> selectedCollectionProvider{
    [](Ref &) { return std::optional<QString>(); }};

/// How the session's live updates stand: flowing, cut off because the service
/// is unreachable, or waiting for the real-time link or a live channel to
/// recover. The one connection state: the banner and the toast read it.
enum class LiveUpdatesStatus : quint8 { live, offline, reconnecting };

inline const Provider<LiveUpdatesStatus> liveUpdatesStatusProvider{[](Ref &ref) {
    const SessionState &session = ref.watch(sessionProvider);
    if (!session.user || session.user->id.isEmpty())
        return LiveUpdatesStatus::live;
    if (ref.watch(checkHasInternetProvider) == std::optional<bool>(false))
        return LiveUpdatesStatus::offline;
    if (ref.watch(socketLinkDegradedProvider))
        return LiveUpdatesStatus::reconnecting;
    // The notification and role-permission channels are not opened on this
    // build, so only the role fetch can report a fault.
    if (!session.hasCompany)
        return LiveUpdatesStatus::live;
    return ref.watch(currentRoleProvider).hasError() ? LiveUpdatesStatus::reconnecting
                                                     : LiveUpdatesStatus::live;
}};

/// True when live updates are known to be impaired: no reachable service, or a
/// live channel of the session in its error state.
inline const Provider<bool> liveUpdatesDegradedProvider{
    [](Ref &ref) { return ref.watch(liveUpdatesStatusProvider) != LiveUpdatesStatus::live; }};

} // namespace tavrin
