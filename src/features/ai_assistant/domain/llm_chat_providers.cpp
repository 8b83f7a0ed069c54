/*
 * Defines how the chat's shared state is built: the two notifier families make one notifier per
 * key from the repository, and the plain state providers start empty or false. A session list
 * begins to load while it is being built, whereas a message notifier waits for its first call.
 */
#include "features/ai_assistant/domain/llm_chat_providers.h"

#include "core/async/detached_task.h"
#include "core/state/required_override.h"
#include "core/time/clock.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"

namespace tavrin::ai_assistant {

const Provider<std::shared_ptr<LlmRepository>> llmRepositoryProvider{
    mustBeOverridden<std::shared_ptr<LlmRepository>>("llmRepositoryProvider")};

const NotifierProvider<LlmMessageNotifier>::family<QString> llmMessageListProvider{
    [](Ref &ref, const QString &configId) {
        // Watched so that another user never sees this user's chat.
        (void)ref.watch(aiChatUserIdProvider);
        return std::make_unique<LlmMessageNotifier>(ref.watch(llmRepositoryProvider), configId,
                                                    ref.clock());
    }};

const NotifierProvider<LlmChatHistoriesNotifier>::family<QString> llmChatHistoriesProvider{
    [](Ref &ref, const QString &provider) {
        (void)ref.watch(aiChatUserIdProvider);
        auto notifier =
            std::make_unique<LlmChatHistoriesNotifier>(ref.watch(llmRepositoryProvider), provider);
        // Started but not awaited, since the factory has to return the notifier at once. Returning
        // the unique_ptr moves only the ownership, so the running coroutine keeps pointing at the
        // same object.
        startDetached(notifier->loadSessions());
        return notifier;
    }};

const StateProvider<std::optional<QString>>::family<QString> selectedLlmModelProvider{
    [](Ref &, const QString &) { return std::optional<QString>(); },
    ProviderOptions{.autoDispose = true, .name = "selectedLlmModelProvider"}};

const StateProvider<QString> chatSearchQueryProvider{[](Ref &) { return QString(); }};

const StateProvider<bool> sidebarCollapsedProvider{[](Ref &) { return false; }};

} // namespace tavrin::ai_assistant
