#pragma once

#include "core/state/override.h"

#include <vector>

namespace tavrin {

class AreaRegistry;

/// The chat home's rows: the chat tab's page.
void addChatHomeRows(AreaRegistry &rows);

/// The chat home's ports: the rows' buzz from the rooms,
/// the shell's notifications tab and guided tour, what the lists give the
/// members, and the archived chats of the personal settings.
[[nodiscard]] std::vector<Override> chatHomeOverrides();

} // namespace tavrin
