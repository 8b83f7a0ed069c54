#pragma once

#include "core/state/state_provider.h"

#include <qnamespace.h>

namespace tavrin {

/// True while the application is in the background proper: hidden or
/// suspended (Qt::ApplicationHidden, Qt::ApplicationSuspended). Unlike
/// appResumedProvider it stays false when the window merely loses focus, so
/// what the user still sees (a playing video) goes on. Set by the session
/// scope from the application's state changes.
extern const StateProvider<bool> appInBackgroundProvider;

/// Whether `state` is the background proper.
[[nodiscard]] bool isBackgroundApplicationState(Qt::ApplicationState state);

} // namespace tavrin
