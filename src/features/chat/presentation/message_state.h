#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/chat_side_records.h"
#include "features/chat/domain/message_list.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

enum class ChatMode : quint8 {
    /// The newest messages, growing backwards by paging.
    Tail,
    /// A window of service pages around a message the user jumped to.
    Jumped
};

enum class MessageSyncStatus : quint8 { Idle, Syncing, Failed };

/// One open conversation: its messages oldest first in chronological order and
/// the progress of loading, paging and catching up. A value: copied and changed.
struct MessageState {
    /// Rows shared with the states before it: a change copies only what it touches.
    MessageList messages;
    bool isLoading = false;
    bool isSilentRefreshing = false;
    bool isEditing = false;
    bool isForwarding = false;
    /// The last user-facing error text.
    std::optional<QString> error;
    /// Older history may exist.
    bool hasMore = true;
    /// The service page (15 a page, 1 = newest) a plain load fetches next.
    int currentPage = 1;
    /// The viewer's last-seen marker, from the service's first page or the cache.
    std::optional<LastSeen> lastSeen;
    QList<TypingUser> typingUsers;
    ChatMode mode = ChatMode::Tail;
    int windowNewestPage = 0;
    int windowOldestPage = 0;
    bool canPageNewer = false;
    bool canPageOlder = false;
    /// Messages that arrived while jumped (counted, not shown).
    int newWhileJumpedCount = 0;
    /// The conversation list's badge: a floor for the unseen count.
    std::optional<int> seededUnreadCount;
    bool deltaSyncFailed = false;
    MessageSyncStatus syncStatus = MessageSyncStatus::Idle;

    /// The anchor of the unread divider: none while jumped; else the message
    /// before the first incoming unseen one (the stored marker when that is the
    /// oldest row or the list is empty; none when nothing is unseen).
    [[nodiscard]] std::optional<LastSeen> effectiveLastSeen() const;
    /// Incoming unseen messages of other senders after the anchor, never below
    /// the seed; 0 while jumped.
    [[nodiscard]] int unseenCountFor(const std::optional<QString> &userId) const;
    [[nodiscard]] bool isCaughtUpFor(const std::optional<QString> &userId) const
    {
        return unseenCountFor(userId) == 0;
    }

    bool operator==(const MessageState &) const = default;
};

} // namespace tavrin
