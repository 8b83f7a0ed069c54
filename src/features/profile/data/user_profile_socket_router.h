#pragma once

#include "core/socket/routing/socket_router.h"

namespace tavrin {

/// The profile router of a user id: "UserProfileUpdated" fetches the
/// profile again.
extern const SocketRouterFamily userProfileSocketProvider;

} // namespace tavrin
