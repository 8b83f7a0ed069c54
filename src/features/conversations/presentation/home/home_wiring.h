#pragma once

#include "core/state/override.h"
#include "core/state/provider.h"

#include <memory>
#include <vector>

namespace tavrin {

/// What the conversation lists give the member feature: personal chats made
/// in the company's chat list, and the lists' confidential set (both the
/// activation and the per-conversation flag).
[[nodiscard]] std::vector<Override> conversationListMemberOverrides();

/// Keeps the lists' active slug on the room's active conversation; the
/// composition reads it once per session container.
extern const Provider<std::shared_ptr<void>> conversationListActiveSlugBridgeProvider;

} // namespace tavrin
