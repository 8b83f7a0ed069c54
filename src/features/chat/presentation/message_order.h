#pragma once

#include "core/time/instant.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/message_list.h"

#include <QList>

namespace tavrin {

/// The order of messages everywhere in the chat: creation time, then id in the
/// service's order (ids of digits by number, so "9" comes before "10").
/// Negative, zero or positive.
[[nodiscard]] int compareMessagesChronologically(const ChatMessage &a, const ChatMessage &b);

/// Every message of `existing` and then of `incoming`, one per id (an incoming
/// copy wins), in chronological order (newest first when `descending`).
[[nodiscard]] QList<ChatMessage> mergeAndSortMessagesById(const QList<ChatMessage> &existing,
                                                          const QList<ChatMessage> &incoming,
                                                          bool descending = false);

/// The same for a room's list: a short page into a long ordered list keeps
/// every untouched row shared, so the cost is one reference per row.
[[nodiscard]] MessageList mergeAndSortMessagesById(const MessageList &existing,
                                                   const QList<ChatMessage> &incoming,
                                                   bool descending = false);

/// `messages` sorted chronologically (stable for equal keys).
[[nodiscard]] QList<ChatMessage> sortedChronologically(QList<ChatMessage> messages);

/// The first position of an oldest-first list whose element sorts after `message`.
[[nodiscard]] qsizetype sortedInsertIndex(const QList<ChatMessage> &list,
                                          const ChatMessage &message);

[[nodiscard]] qsizetype sortedInsertIndex(const MessageList &list, const ChatMessage &message);

/// Local midnight of the calendar day `time` falls on.
[[nodiscard]] Instant localDayOf(Instant time);

} // namespace tavrin
