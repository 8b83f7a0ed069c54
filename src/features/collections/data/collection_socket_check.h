#pragma once

#include "core/socket/routing/list_check_coordinator.h"
#include "core/state/provider.h"

#include <memory>

namespace tavrin {

/// What the cached collections list gives its check; the empty default checks nothing.
inline const Provider<ListCheckPort> collectionCheckPortProvider{
    [](Ref &) { return ListCheckPort(); }, {.name = "collectionCheckPortProvider"}};

/// The socket leg of the collections list's check, created on first read; it stops
/// waiting when the router publishes the list's answer.
extern const Provider<std::shared_ptr<SocketCheckCoordinator>> collectionSocketCheckProvider;

} // namespace tavrin
