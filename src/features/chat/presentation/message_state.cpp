/*
 * Works out where the unread divider sits and how many messages count as unseen; the count takes
 * its anchor from the divider's calculation, which relies on messages being ordered oldest first.
 */
#include "features/chat/presentation/message_state.h"

#include <algorithm>

namespace tavrin {

std::optional<LastSeen> MessageState::effectiveLastSeen() const
{
    if (mode == ChatMode::Jumped)
        return std::nullopt;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const ChatMessage &m = messages.at(i);
        if (m.isMe || m.isSeen)
            continue;
        if (i == 0)
            return lastSeen;
        const ChatMessage &before = messages.at(i - 1);
        return LastSeen{before.id, before.createdAt};
    }
    return messages.isEmpty() ? lastSeen : std::nullopt;
}

int MessageState::unseenCountFor(const std::optional<QString> &userId) const
{
    if (mode == ChatMode::Jumped)
        return 0;
    const std::optional<LastSeen> anchor = effectiveLastSeen();
    int count = 0;
    for (const ChatMessage &m : messages) {
        if (m.isMe || m.isSeen || (userId && m.senderId == *userId))
            continue;
        if (anchor && !(m.createdAt > anchor->messageCreatedAt))
            continue;
        ++count;
    }
    // The seed wins while it exceeds the loaded rows: 2 counted with a seed of 5 gives 5, 7
    // counted gives 7.
    return std::max(count, seededUnreadCount.value_or(0));
}

} // namespace tavrin
