#pragma once

#include "core/socket/routing/socket_router.h"

namespace tavrin {

/// The meeting-minute router of a user id: "client-meeting-minute-check"
/// answers; the minute list rechecks after a re-connection when a screen
/// shows it.
extern const SocketRouterFamily meetingMinuteSocketProvider;

} // namespace tavrin
