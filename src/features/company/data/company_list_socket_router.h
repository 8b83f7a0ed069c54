#pragma once

#include "core/socket/routing/socket_router.h"

namespace tavrin {

/// The company-list router of a user id: "NewCompany" joins the session and
/// refetches the list. It stays beside the dispatch because the company
/// screen keeps it running before the main layout exists.
extern const SocketRouterFamily companyListSocketProvider;

} // namespace tavrin
