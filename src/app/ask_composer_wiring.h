#pragma once

#include "core/state/provider_container.h"

namespace tavrin {

/// The AI chat's composer: the conversations' own, set up by the chat.
[[nodiscard]] Override askComposerOverride();

} // namespace tavrin
