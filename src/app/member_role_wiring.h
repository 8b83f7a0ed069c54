#pragma once

#include "core/state/override.h"

#include <vector>

namespace tavrin {

/// What the member screens borrow from the roles area: the position picker
/// and the role form opened from the invitation sheet.
[[nodiscard]] std::vector<Override> memberRoleWiringOverrides();

} // namespace tavrin
