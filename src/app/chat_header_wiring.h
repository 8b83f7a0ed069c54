#pragma once

#include "core/state/override.h"

#include <vector>

namespace tavrin {

/// The conversation page header's port: the peer's presence from the lists'
/// presence checks, and the member feature's group information and invitation.
[[nodiscard]] std::vector<Override> chatHeaderOverrides();

} // namespace tavrin
