#pragma once

#include "core/state/state_provider.h"

namespace tavrin {

/// True while the application is in the foreground; set by the session scope
/// from the application's state changes. Lives as long as its container.
inline const StateProvider<bool> appResumedProvider{[](Ref &) { return true; }};

} // namespace tavrin
