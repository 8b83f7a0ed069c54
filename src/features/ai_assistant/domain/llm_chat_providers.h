#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/ai_assistant/domain/llm_chat_histories_notifier.h"
#include "features/ai_assistant/domain/llm_message_notifier.h"
#include "features/ai_assistant/domain/llm_repository.h"

#include <QString>

#include <memory>
#include <optional>

namespace tavrin::ai_assistant {

/// Set by the composition: the chats with outside providers on the service
/// and in the device's cache.
extern const Provider<std::shared_ptr<LlmRepository>> llmRepositoryProvider;

/// The chat with one provider configuration, by its configuration id (the
/// `AiChatProvider::configId`). Lives with the session; a new repository or
/// another signed-in user makes a fresh one.
extern const NotifierProvider<LlmMessageNotifier>::family<QString> llmMessageListProvider;

/// One provider key's session list ("chatgpt"...), loading from its first
/// read. Lives with the session; a new repository or another signed-in user
/// makes a fresh one, which loads again.
extern const NotifierProvider<LlmChatHistoriesNotifier>::family<QString> llmChatHistoriesProvider;

/// The model picked for a provider key ("chatgpt"...); none: the first the
/// service lists. Dropped when nothing watches it.
extern const StateProvider<std::optional<QString>>::family<QString> selectedLlmModelProvider;

/// The history's search text as typed (see sessionsMatching).
extern const StateProvider<QString> chatSearchQueryProvider;

/// The history sidebar is folded to a narrow strip; kept while the session lives.
extern const StateProvider<bool> sidebarCollapsedProvider;

} // namespace tavrin::ai_assistant
