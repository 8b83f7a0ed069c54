#pragma once

#include "core/state/subscription.h"

#include <vector>

namespace tavrin {

class ProviderContainer;

/// Keeps the session's real-time side running while the main layout is
/// shown: the connection, its reconnect on regained reachability, the check
/// coordinators and, for a signed-in user, every socket router. Each stops
/// with the returned subscriptions.
[[nodiscard]] std::vector<Subscription> keepSessionRealtimeAlive(ProviderContainer &container);

} // namespace tavrin
