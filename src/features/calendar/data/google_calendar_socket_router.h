#pragma once

#include "core/socket/routing/socket_router.h"

namespace tavrin {

/// The calendar-link router of a user id: "GoogleCalendarConnected" starts
/// the link state afresh.
extern const SocketRouterFamily googleCalendarSocketProvider;

} // namespace tavrin
