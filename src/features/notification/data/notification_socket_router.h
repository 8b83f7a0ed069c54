#pragma once

#include "core/socket/routing/socket_router.h"

namespace tavrin {

/// The notification router of a user id on "private-App.Models.User.{id}":
/// "NotificationCreated" and "NotificationUnreadCountUpdated" feed the
/// session's list; the unread count is read when it starts and after every
/// re-connection, with the list itself reloaded quietly while the centre
/// shows. Going away hides the pop-up. Fails only when subscribing failed.
extern const SocketRouterFamily notificationSocketProvider;

} // namespace tavrin
