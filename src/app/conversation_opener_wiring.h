#pragma once

#include "core/state/override.h"

namespace tavrin {

/// How the shell shows an opened conversation: on desktop windows the chat
/// home's tab request and the main layout's chat tab; on narrow windows a
/// pushed page built by the home's page builder (the conversation page).
[[nodiscard]] Override conversationOpenerOverride();

} // namespace tavrin
