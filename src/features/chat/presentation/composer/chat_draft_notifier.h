#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "core/state/subscription.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <map>
#include <utility>

namespace tavrin {

/// Which composer ("chat_input", "chat_input_mobile") of which conversation.
struct ComposerKey {
    QString scope;
    QString slug;

    bool operator==(const ComposerKey &) const = default;
};

inline std::size_t qHash(const ComposerKey &key, std::size_t seed = 0)
{
    return qHashMulti(seed, key.scope, key.slug);
}

struct ChatDraftEntry {
    ComposerKey key;
    QString text;

    bool operator==(const ChatDraftEntry &) const = default;
};

struct ChatDraftState {
    /// Oldest write first; at most `ChatDraftNotifier::kMaxDrafts`.
    QList<ChatDraftEntry> drafts;

    bool operator==(const ChatDraftState &) const = default;
};

/// The composers' drafts: in memory only, for as long as the user stays
/// signed in (it lives in the session's container). It also keeps a
/// composer's attachment list and voice recorder alive while they hold
/// something, so leaving a conversation and coming back finds them again.
/// UI thread.
class ChatDraftNotifier final : public StateNotifier<ChatDraftState> {
public:
    static constexpr int kMaxDrafts = 20;

    ChatDraftNotifier();
    ~ChatDraftNotifier() override;

    [[nodiscard]] QString draftFor(const ComposerKey &key) const;
    /// An empty text removes the key; a write makes the key the newest, and
    /// the oldest beyond 20 is forgotten.
    void saveDraft(const ComposerKey &key, QString text);
    /// The text and both holds of the key.
    void clearAll(const ComposerKey &key);

    /// `hold` is a listener on the key's attachment list; kept until released.
    void retainAttachments(const ComposerKey &key, Subscription hold);
    void releaseAttachments(const ComposerKey &key);
    [[nodiscard]] bool retainsAttachments(const ComposerKey &key) const;
    void retainAudio(const ComposerKey &key, Subscription hold);
    void releaseAudio(const ComposerKey &key);
    [[nodiscard]] bool retainsAudio(const ComposerKey &key) const;

private:
    // Subscriptions are move-only, which QHash cannot hold.
    std::map<std::pair<QString, QString>, Subscription> m_attachmentHolds;
    std::map<std::pair<QString, QString>, Subscription> m_audioHolds;
};

extern const NotifierProvider<ChatDraftNotifier> chatDraftNotifierProvider;

} // namespace tavrin
