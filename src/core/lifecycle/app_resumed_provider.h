#pragma once

#include "core/state/state_provider.h"

namespace tavrin {

/// True while the application is in the foreground; set by the session scope
/// from the application's state changes, read by whatever must catch up when
/// the window comes back (the real-time client). Lives as long as its container.
extern const StateProvider<bool> appResumedProvider;

} // namespace tavrin
