#pragma once

#include "core/socket/routing/socket_router.h"

namespace tavrin {

/// The note router of a user id: "client-note-check" answers; the note list
/// rechecks after a re-connection when a screen shows it. Lives until the
/// session container goes; fails only when subscribing failed.
extern const SocketRouterFamily noteSocketProvider;

} // namespace tavrin
