#pragma once

#include "core/state/override.h"

namespace tavrin {

/// The shell menu's actions from the areas that own them: the company switch
/// through the service (a success rebuilds the session), the company page,
/// list and chatting policy, the profile side sheet and the personal
/// settings page.
[[nodiscard]] Override shellMenuActionsOverride();

} // namespace tavrin
