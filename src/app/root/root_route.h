#pragma once

#include "core/state/async_value.h"
#include "features/roles/domain/role_detail.h"

#include <optional>

namespace tavrin {

/// What the whole window shows.
enum class RootRoute : quint8 {
    loading,     ///< the full-screen loading indicator
    signIn,      ///< the sign-in screen (or the registration screen reached from it)
    companyPage, ///< first run: create or join a company
    mainLayout,  ///< the main layout
};

/// Everything the root decides from.
struct RootRouteInputs {
    AsyncValue<bool> authenticated;
    AsyncValue<bool> hasCompany;
    bool hasExternalConversation = false;
    AsyncValue<std::optional<RoleDetail>> currentRole;
    /// The role stored with the session's current company carries permissions.
    bool storedRoleHasPermissions = false;
};

/// The root's routing rule. A change of the session keeps the previous screen
/// while the sign-in state reloads (an explicit refresh shows the loader); the
/// company flag keeps its previous screen on both; a failed sign-in state
/// shows the sign-in screen and a failed company flag counts as no company.
/// The main layout waits for the role only when no stored role with
/// permissions can stand in.
[[nodiscard]] RootRoute decideRootRoute(const RootRouteInputs &inputs);

} // namespace tavrin
