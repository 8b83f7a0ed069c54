#include "features/chat/domain/chat_providers.h"

#include "core/state/required_override.h"

namespace tavrin {

const Provider<std::shared_ptr<ConversationRepository>> conversationRepositoryProvider{
    mustBeOverridden<std::shared_ptr<ConversationRepository>>("conversationRepositoryProvider"),
    {.name = "conversationRepositoryProvider"}};

const Provider<std::shared_ptr<MessageRepository>> messageRepositoryProvider{
    mustBeOverridden<std::shared_ptr<MessageRepository>>("messageRepositoryProvider"),
    {.name = "messageRepositoryProvider"}};

} // namespace tavrin
