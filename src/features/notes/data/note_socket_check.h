#pragma once

#include "core/socket/routing/list_check_coordinator.h"
#include "core/state/provider.h"

#include <memory>

namespace tavrin {

/// What the cached notes list gives its check; the empty default checks nothing.
inline const Provider<ListCheckPort> noteCheckPortProvider{[](Ref &) { return ListCheckPort(); },
                                                           {.name = "noteCheckPortProvider"}};

/// The socket leg of the notes list's check, created on first read; it stops
/// waiting when the router publishes the list's answer.
extern const Provider<std::shared_ptr<SocketCheckCoordinator>> noteSocketCheckProvider;

} // namespace tavrin
