#pragma once

#include "core/state/override.h"

namespace tavrin {

/// How the shell shows an opened conversation: on desktop windows the chat
/// home's tab request and the main layout's chat tab; on narrow windows a
/// pushed page (the shell's placeholder until the conversation page exists).
[[nodiscard]] Override conversationOpenerOverride();

} // namespace tavrin
