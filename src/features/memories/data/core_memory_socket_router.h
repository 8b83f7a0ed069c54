#pragma once

#include "core/socket/routing/socket_router.h"

namespace tavrin {

/// The company-memory router of a user id: "NewCompanyMemory" reloads the
/// queue of memories that must be read; "client-core-company-memory-check"
/// answers.
extern const SocketRouterFamily coreMemorySocketProvider;

} // namespace tavrin
