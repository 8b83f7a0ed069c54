#pragma once

#include "core/socket/routing/socket_router.h"

namespace tavrin {

/// The permission router of a user id: "RolePermissionUpdated" fetches the
/// current role again and stores it with the current company.
extern const SocketRouterFamily rolePermissionSocketProvider;

} // namespace tavrin
