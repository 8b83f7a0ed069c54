#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/message_list.h"

#include <QList>

#include <optional>

namespace tavrin {

/// Where the chat page places and holds the unread divider.
struct UnreadAnchorDecision {
    /// Move the list to `anchor` now.
    bool jumpNow = false;
    /// The first anchor was applied; passed back on the next call.
    bool settled = false;
    std::optional<LastSeen> anchor;

    bool operator==(const UnreadAnchorDecision &) const = default;
};

struct UnreadAnchorInput {
    /// The list shows the newest message.
    bool atBottom = false;
    bool settled = false;
    bool loading = false;
    std::optional<LastSeen> current;
    bool currentEmpty = true;
    bool noPrevious = true;
    std::optional<LastSeen> previous;
    bool previousEmpty = true;
    std::optional<LastSeen> applied;
    /// The page is scrolling to a message the user asked for.
    bool scrollTargetActive = false;
};

/// Once the first anchor is applied, a later move is followed only while the
/// user is at the bottom, so new messages never yank a reader away.
[[nodiscard]] UnreadAnchorDecision decideUnreadAnchor(const UnreadAnchorInput &in);

/// The message before the first incoming unseen one of an oldest-first list;
/// none when there is no such message or it is the oldest row.
[[nodiscard]] std::optional<LastSeen> deriveLastSeenFromList(const QList<ChatMessage> &messages);
[[nodiscard]] std::optional<LastSeen> deriveLastSeenFromList(const MessageList &messages);

/// Whether the list reaches back to the anchor (always without one).
[[nodiscard]] bool unreadBoundaryLoaded(const QList<ChatMessage> &messages,
                                        const std::optional<LastSeen> &anchor);
[[nodiscard]] bool unreadBoundaryLoaded(const MessageList &messages,
                                        const std::optional<LastSeen> &anchor);

} // namespace tavrin
