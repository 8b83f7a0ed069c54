#pragma once

#include "core/time/instant.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/message_list.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// What the conversation's list shows, built from the room's messages
// (oldest first) on every change; nothing else caches it.

namespace tavrin {

/// A day header: local midnight of the day.
struct ChatDateItem {
    Instant day;
    bool operator==(const ChatDateItem &) const = default;
};

/// Two or more consecutive invite or join notices of one local day.
struct ChatGroupJoinItem {
    QList<ChatMessage> messages;
    bool operator==(const ChatGroupJoinItem &) const = default;
};

struct ChatMessageItem {
    ChatMessage message;
    bool operator==(const ChatMessageItem &) const = default;
};

using ChatDisplayItem = std::variant<ChatDateItem, ChatGroupJoinItem, ChatMessageItem>;

/// Day headers before each local day's first message; runs of two or more
/// same-day invite or join notices folded into one group.
[[nodiscard]] QList<ChatDisplayItem> buildDisplayItems(const QList<ChatMessage> &messages);
/// The same over the room's shared list, without copying its records first.
[[nodiscard]] QList<ChatDisplayItem> buildDisplayItemsFromRoom(const MessageList &messages);

/// The list index (0 = newest, at the bottom) to open at: the newest item not
/// after the last-seen message rests on the bottom edge; 0 without a marker or
/// when everything is newer.
[[nodiscard]] int computeInitialScrollIndex(const QList<ChatDisplayItem> &items,
                                            const std::optional<LastSeen> &lastSeen);

/// Whether the item at display position `position` (oldest first) carries the
/// sender's avatar footer: only under the last message of a run of one sender
/// whose messages follow each other within an hour.
[[nodiscard]] bool shouldShowAvatarFor(const QList<ChatDisplayItem> &items, int position);

/// The caption of a text message, or of an image with a caption, can be edited.
[[nodiscard]] bool isCaptionEditable(const ChatMessage &message);
/// Optimistic, deleted and system messages cannot be selected.
[[nodiscard]] bool isSelectableMessage(const ChatMessage &message);
/// An optimistic send that failed.
[[nodiscard]] bool isFailedSend(const ChatMessage &message);

/// The position of `item` (found again by day or message id) in `items`, or
/// none: a message shown inside a join group is found as that group.
[[nodiscard]] std::optional<int> findAnchorDisplayIndex(const QList<ChatDisplayItem> &items,
                                                        const ChatDisplayItem &item);

/// The position of the message item with `messageId`; a message folded into a
/// join group has none.
[[nodiscard]] std::optional<int> findMessageItem(const QList<ChatDisplayItem> &items,
                                                 const QString &messageId);

/// The day an item belongs to (for the floating day pill).
[[nodiscard]] Instant dayOfItem(const ChatDisplayItem &item);

/// A text naming the item across rebuilds (height cache, hover, anchors).
[[nodiscard]] QString displayItemKey(const ChatDisplayItem &item);

} // namespace tavrin
