#include "features/chat/domain/chat_providers.h"

#include "core/state/required_override.h"

namespace tavrin {

const Provider<std::shared_ptr<ConversationRepository>> conversationRepositoryProvider{
    mustBeOverridden<std::shared_ptr<ConversationRepository>>("conversationRepositoryProvider"),
    {.name = "conversationRepositoryProvider"}};

} // namespace tavrin
