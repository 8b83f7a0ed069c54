#pragma once

#include "core/state/subscription.h"
#include "features/chat/domain/conversation_badge_port.h"

#include <QString>

#include <optional>

namespace tavrin {

class ProviderContainer;
struct MessageState;

/// What the open conversation page tells the rest of the program while it
/// shows a conversation: the preference "active_chat_slug" (read by the
/// notification banner and the lists' socket handler), and the unread badge
/// of the conversation's row, which follows what the room knows. Nothing is
/// pushed while the room holds the list's seed, while it loads, after a
/// failed catch-up or in a jumped window; a badge is cleared only by marking
/// the row read once the room is settled and caught up. Owned by the page.
class ChatPageBadgeSync final {
public:
    explicit ChatPageBadgeSync(ProviderContainer &container);
    /// Clears "active_chat_slug" unless another page wrote its own meanwhile.
    ~ChatPageBadgeSync();
    ChatPageBadgeSync(const ChatPageBadgeSync &) = delete;
    ChatPageBadgeSync &operator=(const ChatPageBadgeSync &) = delete;

    /// The page shows `target` now: the preference names it (the old slug is
    /// not cleared first) and the room of its slug is followed.
    void bind(ConversationBadgeTarget target);
    /// Seeds the room's unread count with the row's badge, else `fallback`.
    void seedUnread(std::optional<int> fallback);
    /// Marks the row read when the room is settled and the user caught up.
    void clearIfCaughtUp();
    /// Starts the first load of the list that holds the row, if it has none.
    void ensureListLoaded();

private:
    struct Selection {
        bool caughtUp = false;
        bool jumped = false;
        bool loading = false;
        int count = 0;
    };
    [[nodiscard]] Selection select(const MessageState &state) const;
    void onRoom(const MessageState &state);
    void pushUnread(int count);
    [[nodiscard]] std::optional<QString> viewerId() const;

    ProviderContainer &m_container;
    ConversationBadgeTarget m_target;
    Selection m_last;
    Subscription m_roomSub;
};

} // namespace tavrin
