#pragma once

#include "core/state/future_provider.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/ai_assistant/domain/ask_message_notifier.h"
#include "features/ai_assistant/domain/ask_message_repository.h"
#include "features/ai_assistant/domain/assistant_setup.h"

#include <QList>
#include <QStringList>

#include <QString>

#include <memory>
#include <optional>

namespace tavrin::ai_assistant {

/// How long the assistant conversation keeps its messages.
enum class CleanupOption : quint8 { None, Week, Month };

/// 7 days: a week, 30: a month, anything else: none.
[[nodiscard]] CleanupOption cleanupOptionOfRetention(std::optional<int> retentionDays);

/// Set by the composition: the built-in assistant's repository on the service.
extern const Provider<std::shared_ptr<AskMessageRepository>> askMessageRepositoryProvider;

// The AI chat's shared selections.
/// The signed-in user's id (the composition maps it from the session).
extern const Provider<std::optional<QString>> aiChatUserIdProvider;
/// The current company's id (the composition maps it from the session).
extern const Provider<std::optional<QString>> aiChatCompanyIdProvider;
/// The personal assistant conversation's slug, once set up.
extern const StateProvider<std::optional<QString>> personalChatSlugProvider;
/// The personal assistant conversation as the service created it, once set up.
extern const StateProvider<std::optional<AssistantConversation>> personalConversationProvider;
/// A configured outside provider as the AI chat uses it: its configuration id
/// and its key ("chatgpt"...).
struct AiChatProvider {
    QString configId;
    QString providerKey;
    /// What a question to it may carry: images when it sees them, and the
    /// configuration's limits (none: the composer's own).
    bool supportsVision = false;
    std::optional<qint64> maxFiles;
    std::optional<qint64> maxFileSize;
    std::optional<QStringList> allowedExtensions;

    bool operator==(const AiChatProvider &) const = default;
};
/// The company's outside providers; the composition connects the AI settings'
/// provider list here (empty until then).
extern const Provider<QList<AiChatProvider>> aiChatProvidersProvider;

/// The assistant conversation the page shows.
extern const StateProvider<std::optional<QString>> selectedChatProvider;
/// The outside provider chosen (its key); none: the built-in assistant.
extern const StateProvider<std::optional<QString>> selectedAiProviderProvider;
/// The provider session open in the chat; none: a new chat.
extern const StateProvider<std::optional<QString>> selectedLlmSessionProvider;
extern const StateProvider<CleanupOption> cleanupOptionProvider;

/// Set by the composition: the personal conversation's creation and the scan areas.
extern const Provider<std::shared_ptr<AssistantSetupRepository>> assistantSetupRepositoryProvider;

/// Sets the personal conversation up for the current company: publishes its
/// slug, the page's selection and the cleanup option, and starts loading it.
/// None without a company; fails when no usable conversation comes back.
extern const FutureProvider<std::optional<QString>> personalChatInitProvider;

/// The scan areas the service offers; empty when they cannot be read.
extern const FutureProvider<QList<AskScanType>> askScanTypesProvider;
/// The areas chosen for a conversation, in the order chosen; empty: every area.
extern const StateProvider<QStringList>::family<QString> askScanTypeSelectionProvider;
/// What a question of the conversation sends as "ask_types"; none for every area.
extern const Provider<std::optional<QStringList>>::family<QString> effectiveAskTypesProvider;

/// The built-in assistant's conversation per slug, for the session.
extern const NotifierProvider<MessageNotifier>::family<QString> messageListProvider;

} // namespace tavrin::ai_assistant
