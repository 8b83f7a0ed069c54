#pragma once

#include "core/state/override.h"

#include <vector>

namespace tavrin {

/// The chat home's ports: the rows' buzz from the rooms, the shell's
/// notifications tab and guided tour, and what the lists give the members.
[[nodiscard]] std::vector<Override> chatHomeOverrides();

} // namespace tavrin
