/*
 * Turns a room's messages, oldest first, into the rows the conversation shows, and answers
 * questions about those rows. Both builders run one template that walks the messages once and
 * emits a day header, a group of notices or a single message. The other functions keep no state:
 * they take the finished rows or one message and work out where to open, who gets an avatar, where
 * a row stands now and what key names it. Positions count from the oldest row, but
 * computeInitialScrollIndex answers with an index counted from the newest.
 */
#include "features/chat/presentation/chat_page/chat_display_items.h"

#include "features/chat/presentation/message_order.h"
#include "features/chat/presentation/message_view/message_marker_painter.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// One hour in microseconds, 3 600 000 000. The first factor is a qint64 because the product does
// not fit in 32 bits.
constexpr qint64 kDisplayItemsAvatarRunMicros = qint64(3600) * 1000 * 1000;

// A day header has no time, so the scroll search passes over it. A group answers with its newest
// notice and therefore counts as seen only once its last one is.
std::optional<Instant> displayItemTime(const ChatDisplayItem &item)
{
    if (const auto *m = std::get_if<ChatMessageItem>(&item))
        return m->message.createdAt;
    if (const auto *g = std::get_if<ChatGroupJoinItem>(&item)) {
        if (!g->messages.isEmpty())
            return g->messages.last().createdAt;
    }
    return std::nullopt;
}

// Only system notices fold: a text that says "joined" stays a message.
bool chatItemsFoldsIntoJoinGroup(const ChatMessage &message)
{
    return message.messageType == MessageType::System && isInviteOrJoinEvent(message);
}

// Messages needs size(), indexing and a mid() from which a QList can be made; that lets both list
// types share this walk.
template <class Messages>
QList<ChatDisplayItem> chatItemsBuild(const Messages &messages)
{
    QList<ChatDisplayItem> items;
    // A guess at the headers, one for eight messages: 80 messages reserve 91 places. More headers
    // only cost a reallocation.
    items.reserve(messages.size() + messages.size() / 8 + 1);
    std::optional<Instant> lastDay;
    qsizetype i = 0;
    while (i < messages.size()) {
        const ChatMessage &message = messages[i];
        const Instant day = localDayOf(message.createdAt);
        // lastDay starts empty, so the first message gets a header too.
        if (day != lastDay) {
            items.append(ChatDateItem{day});
            lastDay = day;
        }
        if (chatItemsFoldsIntoJoinGroup(message)) {
            // The run also stops at a change of day; otherwise the group would swallow the next
            // day's header.
            qsizetype end = i + 1;
            while (end < messages.size() && chatItemsFoldsIntoJoinGroup(messages[end]) &&
                   localDayOf(messages[end].createdAt) == day)
                ++end;
            // A lone notice falls through and becomes a plain message item. With notices at 3, 4
            // and 5, end is 6: three are folded and the walk goes on at 6.
            if (end - i >= 2) {
                items.append(ChatGroupJoinItem{QList<ChatMessage>(messages.mid(i, end - i))});
                i = end;
                continue;
            }
        }
        items.append(ChatMessageItem{message});
        ++i;
    }
    return items;
}

} // namespace

QList<ChatDisplayItem> buildDisplayItems(const QList<ChatMessage> &messages)
{
    return chatItemsBuild(messages);
}

QList<ChatDisplayItem> buildDisplayItemsFromRoom(const MessageList &messages)
{
    return chatItemsBuild(messages);
}

int computeInitialScrollIndex(const QList<ChatDisplayItem> &items,
                              const std::optional<LastSeen> &lastSeen)
{
    if (!lastSeen || items.isEmpty())
        return 0;
    const int count = int(items.size());
    // For header, A, B, C with B last seen, the search stops at p = 2 and returns 4 - 1 - 2 = 1,
    // leaving C below the edge.
    for (int p = count - 1; p >= 0; --p) {
        const std::optional<Instant> time = displayItemTime(items[p]);
        if (time && *time <= lastSeen->messageCreatedAt)
            return count - 1 - p;
    }
    return 0;
}

bool shouldShowAvatarFor(const QList<ChatDisplayItem> &items, int position)
{
    // Past this check position + 1 is a valid index. The last row shows its avatar, having nothing
    // newer to continue its run.
    if (position < 0 || position >= int(items.size()) - 1)
        return true;
    const auto *older = std::get_if<ChatMessageItem>(&items[position]);
    const auto *newer = std::get_if<ChatMessageItem>(&items[position + 1]);
    if (!older || !newer)
        return true;
    const ChatMessage &a = older->message;
    const ChatMessage &b = newer->message;
    // Only neighbours are compared, so a run may outlast an hour: 10:00, 10:50 and 11:40 from one
    // sender are one run.
    const bool sameRun =
        a.messageType != MessageType::System && b.messageType != MessageType::System &&
        a.senderId == b.senderId &&
        b.createdAt.micros() - a.createdAt.micros() <= kDisplayItemsAvatarRunMicros;
    return !sameRun;
}

bool isCaptionEditable(const ChatMessage &message)
{
    return message.messageType == MessageType::Text ||
           (message.messageType == MessageType::Image && !message.message.trimmed().isEmpty());
}

bool isSelectableMessage(const ChatMessage &message)
{
    return !message.isOptimistic() && !message.isDeleted &&
           message.messageType != MessageType::System;
}

bool isFailedSend(const ChatMessage &message)
{
    return message.status == MessageStatus::Failed && message.isOptimistic();
}

std::optional<int> findAnchorDisplayIndex(const QList<ChatDisplayItem> &items,
                                          const ChatDisplayItem &item)
{
    QString messageId;
    if (const auto *d = std::get_if<ChatDateItem>(&item)) {
        for (int p = 0; p < int(items.size()); ++p) {
            const auto *other = std::get_if<ChatDateItem>(&items[p]);
            if (other && other->day == d->day)
                return p;
        }
        return std::nullopt;
    }
    if (const auto *m = std::get_if<ChatMessageItem>(&item))
        messageId = m->message.id;
    else if (const auto *g = std::get_if<ChatGroupJoinItem>(&item)) {
        if (g->messages.isEmpty())
            return std::nullopt;
        messageId = g->messages.first().id;
    }
    for (int p = 0; p < int(items.size()); ++p) {
        if (const auto *m = std::get_if<ChatMessageItem>(&items[p])) {
            if (m->message.id == messageId)
                return p;
        } else if (const auto *g = std::get_if<ChatGroupJoinItem>(&items[p])) {
            // Older notices may have joined the front of a group since the anchor was taken, so
            // every member is compared, not just the first.
            for (const ChatMessage &inGroup : g->messages) {
                if (inGroup.id == messageId)
                    return p;
            }
        }
    }
    return std::nullopt;
}

std::optional<int> findMessageItem(const QList<ChatDisplayItem> &items, const QString &messageId)
{
    for (int p = 0; p < int(items.size()); ++p) {
        const auto *m = std::get_if<ChatMessageItem>(&items[p]);
        if (m && m->message.id == messageId)
            return p;
    }
    return std::nullopt;
}

Instant dayOfItem(const ChatDisplayItem &item)
{
    if (const auto *d = std::get_if<ChatDateItem>(&item))
        return d->day;
    if (const auto *g = std::get_if<ChatGroupJoinItem>(&item))
        return g->messages.isEmpty() ? Instant() : localDayOf(g->messages.first().createdAt);
    return localDayOf(std::get<ChatMessageItem>(item).message.createdAt);
}

// The prefix keeps the kinds apart. A group is named by its first notice, so the key survives
// notices added at its end but not at its front.
QString displayItemKey(const ChatDisplayItem &item)
{
    if (const auto *d = std::get_if<ChatDateItem>(&item))
        return u"d:"_s + QString::number(d->day.micros());
    if (const auto *g = std::get_if<ChatGroupJoinItem>(&item))
        return u"g:"_s + (g->messages.isEmpty() ? QString() : g->messages.first().id);
    return u"m:"_s + std::get<ChatMessageItem>(item).message.id;
}

} // namespace tavrin
