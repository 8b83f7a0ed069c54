#pragma once

#include "core/state/override.h"
#include "features/chat/domain/chat_screen_state.h"

#include <vector>

namespace tavrin {

class AreaRegistry;

/// The chat home's rows: the chat tab's page.
void addChatHomeRows(AreaRegistry &rows);

/// The page a conversation of the home opens: a chat's (read-only when
/// archived), "My Core Memory" or a report conversation's.
[[nodiscard]] ChatDetailPageBuilder chatDetailPageBuilder();

/// The chat home's ports: the rows' buzz from the rooms,
/// the shell's notifications tab and guided tour, what the lists give the
/// members, and the archived chats of the personal settings.
[[nodiscard]] std::vector<Override> chatHomeOverrides();

} // namespace tavrin
