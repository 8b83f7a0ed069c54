#pragma once

#include "core/state/override.h"

#include <vector>

namespace tavrin {

class AreaRegistry;

/// The conversation header's rows: the active-now router, whose answers
/// give a direct chat's peer presence.
void addChatHeaderRows(AreaRegistry &rows);

/// The conversation page header's port: the peer's presence from the lists'
/// presence checks, and the member feature's group information and invitation.
[[nodiscard]] std::vector<Override> chatHeaderOverrides();

} // namespace tavrin
