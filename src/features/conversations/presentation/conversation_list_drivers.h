#pragma once

#include "core/state/provider.h"
#include "core/state/state_provider.h"

#include <QString>

#include <memory>

// The timers that keep the lists and the open direct chat's presence fresh.
// Each runs on the container's clock and ends with its provider.

namespace tavrin {

/// Counts the 20 s ticks taken while the window is in front.
inline const StateProvider<quint64> conversationListFreshnessTickProvider{
    [](Ref &) { return quint64(0); }, {.name = "conversationListFreshnessTickProvider"}};

/// The 20 s freshness timer; starts after the session's first connection
/// attempt. The chat home watches it while shown.
extern const Provider<std::shared_ptr<void>> conversationListFreshnessDriverProvider;

/// Per direct-chat peer: a presence check at once, every 60 s and after each
/// reconnection. The answers reach activeNowStatusProvider through the
/// active-now router.
extern const Provider<std::shared_ptr<void>>::family<QString> activeNowDriverProvider;

/// Each reconnection of the session's socket makes every list reload silently.
extern const Provider<std::shared_ptr<void>> conversationReconnectResyncProvider;

} // namespace tavrin
