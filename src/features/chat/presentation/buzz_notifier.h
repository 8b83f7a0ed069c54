#pragma once

#include "core/async/alive_guard.h"
#include "core/state/future_provider.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "core/state/state_provider.h"
#include "features/chat/domain/chat_repositories.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

struct BuzzState {
    /// Conversations buzzed while not open, until they are opened.
    QSet<QString> buzzingSlugs;
    /// Messages buzzed by or to the user this session; only grows.
    QSet<QString> highlightedMessageIds;
    QSet<QString> sendingMessageIds;
    std::optional<QString> error;

    bool operator==(const BuzzState &) const = default;
};

/// Sends buzzes and keeps the received ones, for the whole session. UI thread.
class BuzzNotifier final : public StateNotifier<BuzzState> {
public:
    BuzzNotifier(std::shared_ptr<MessageRepository> repository, std::function<void()> playSound,
                 std::function<std::optional<QString>()> activeConversation);
    ~BuzzNotifier() override;

    /// True when the buzz was delivered; false at once for no recipients or
    /// while a buzz of that message is out.
    [[nodiscard]] QCoro::Task<bool> send(QString messageId, QStringList memberIds);
    void onBuzzReceived(const QString &messageId, const QString &slug, bool withSound = false);
    void stopBuzzing(const QString &slug);

private:
    std::shared_ptr<MessageRepository> m_repository;
    std::function<void()> m_playSound;
    std::function<std::optional<QString>()> m_activeConversation;
    AliveGuard m_alive;
};

/// The knock of a received buzz. The composition sets the notification
/// service's sound; unset, a buzz rings nothing and says so in the log.
extern const Provider<std::function<void()>> buzzSoundPlayerProvider;
extern const NotifierProvider<BuzzNotifier> buzzProvider;
extern const Provider<bool>::family<QString> isConversationBuzzingProvider;
/// The members who can be buzzed in a conversation: its cached mention
/// candidates (fetched when none are cached), never the signed-in user.
extern const FutureProvider<QList<MentionableUser>>::family<QString> buzzCandidatesProvider;
/// The member ids ticked in a message's recipient panel.
extern const StateProvider<QSet<QString>>::family<QString> buzzRecipientSelectionProvider;

} // namespace tavrin
