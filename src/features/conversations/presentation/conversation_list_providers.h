#pragma once

#include "core/socket/routing/conversation_list_key.h"
#include "core/state/notifier_provider.h"
#include "core/state/override.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "core/state/state_provider.h"
#include "features/chat/domain/conversation.h"
#include "features/conversations/presentation/conversation_list_notifier.h"
#include "features/conversations/presentation/conversation_list_order.h"
#include "features/settings/domain/setting_choices.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

/// The conversation open on screen as the lists read it (the active-unread
/// rule and the capture block). The chat page sets it when a room opens.
inline const StateProvider<std::optional<QString>> conversationListActiveSlugProvider{
    [](Ref &) { return std::optional<QString>(); }, {.name = "conversationListActiveSlugProvider"}};

/// The session only has an outside company's conversations and no company of
/// its own: the lists' checks then ask for external conversations.
extern const Provider<bool> conversationListExternalOnlyProvider;

/// Each increase makes every live list reload visibly.
inline const StateProvider<quint64> conversationListRefreshSignalProvider{
    [](Ref &) { return quint64(0); }, {.name = "conversationListRefreshSignalProvider"}};

/// One list per key, kept for the session container. It follows the refresh
/// signals, the socket check answers for its key (or for none) and the
/// flat-list eviction; its rows feed the confidential set.
extern const NotifierProvider<ConversationListNotifier>::family<ConversationListKey>
    conversationListProvider;

/// The session's confidential conversations: the set only grows.
class ConversationConfidentialityNotifier final : public StateNotifier<QSet<QString>> {
public:
    explicit ConversationConfidentialityNotifier(Ref &ref);
    ~ConversationConfidentialityNotifier() override;

    /// Adds the slugs the service marks confidential.
    void hydrate(const QList<ConversationModel> &conversations);
    void activate(const QString &slug);
    /// One request per slug at a time; callers during it share its outcome.
    [[nodiscard]] QCoro::Task<VoidResult> activateOnServer(QString slug);

private:
    struct Pending;
    Ref m_ref;
    QHash<QString, std::shared_ptr<Pending>> m_pending;
    AliveGuard m_alive;
};

extern const NotifierProvider<ConversationConfidentialityNotifier>
    conversationConfidentialityProvider;
/// Rebuilds only when this slug's membership changes.
extern const Provider<bool>::family<QString> isConversationConfidentialProvider;
extern const Provider<ConversationPermissionPolicy>::family<QString>
    conversationPermissionPolicyProvider;
/// True exactly while a confidential conversation is open on screen.
extern const Provider<bool> screenCaptureProtectionProvider;

/// The committed sort strategy of the chat setting (a draft reorders nothing).
extern const Provider<ConversationSortStrategy> conversationSortStrategyProvider;
/// Watched by the main layout; sets no application-icon badge on any desktop.
extern const Provider<bool> appIconBadgeProvider;
/// The company owner may archive any conversation, others only their own.
/// Keyed by the creator id ("" when unknown).
extern const Provider<bool>::family<QString> canArchiveConversationProvider;

/// The chat's implementation of the chat-list router's target.
[[nodiscard]] Override conversationListSocketTargetOverride();

} // namespace tavrin
