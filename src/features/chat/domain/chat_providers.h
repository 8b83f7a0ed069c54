#pragma once

#include "core/state/provider.h"
#include "features/chat/domain/chat_repositories.h"

#include <memory>

namespace tavrin {

/// The session's conversation repository; the composition sets the
/// service-backed one (features/chat/data).
extern const Provider<std::shared_ptr<ConversationRepository>> conversationRepositoryProvider;
/// The session's message repository; the composition sets the service-backed
/// one (features/chat/data).
extern const Provider<std::shared_ptr<MessageRepository>> messageRepositoryProvider;

} // namespace tavrin
