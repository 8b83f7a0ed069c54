#pragma once

#include "core/socket/routing/socket_router.h"

namespace tavrin {

/// The active-now router of a user id: "client-active-now-check" answers
/// into activeNowStatusProvider.
extern const SocketRouterFamily activeNowSocketProvider;

} // namespace tavrin
