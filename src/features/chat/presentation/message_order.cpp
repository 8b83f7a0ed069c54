#include "features/chat/presentation/message_order.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace tavrin {

int compareMessagesChronologically(const ChatMessage &a, const ChatMessage &b)
{
    if (a.createdAt < b.createdAt)
        return -1;
    if (b.createdAt < a.createdAt)
        return 1;
    // Text order would put "10" before "9" within one second.
    return compareMessageIds(a.id, b.id);
}

QList<ChatMessage> sortedChronologically(QList<ChatMessage> messages)
{
    std::stable_sort(messages.begin(), messages.end(),
                     [](const ChatMessage &a, const ChatMessage &b) {
                         return compareMessagesChronologically(a, b) < 0;
                     });
    return messages;
}

namespace {

bool messageOrderBefore(const ChatMessage &a, const ChatMessage &b)
{
    return compareMessagesChronologically(a, b) < 0;
}

// A few incoming rows into a long ordered list: one pass, no sort of the whole.
QList<ChatMessage> mergeIntoOrdered(const QList<ChatMessage> &existing, QList<ChatMessage> incoming)
{
    incoming = sortedChronologically(std::move(incoming));
    QHash<QString, qsizetype> fresh;
    for (qsizetype i = 0; i < incoming.size(); ++i)
        fresh.insert(incoming.at(i).id, i); // a later copy of one id wins
    QList<ChatMessage> out;
    out.reserve(existing.size() + incoming.size());
    qsizetype next = 0;
    const auto placeIncomingBefore = [&](const ChatMessage *m) {
        for (; next < incoming.size(); ++next) {
            const ChatMessage &in = incoming.at(next);
            if (m && !messageOrderBefore(in, *m))
                return;
            if (fresh.value(in.id) == next)
                out.append(in);
        }
    };
    for (const ChatMessage &m : existing) {
        placeIncomingBefore(&m);
        if (!fresh.contains(m.id))
            out.append(m);
    }
    placeIncomingBefore(nullptr);
    return out;
}

} // namespace

QList<ChatMessage> mergeAndSortMessagesById(const QList<ChatMessage> &existing,
                                            const QList<ChatMessage> &incoming, bool descending)
{
    // A room's list is strictly ordered (one row per id): a short page goes in
    // by one pass instead of a sort of everything.
    if (!descending && incoming.size() * 8 < existing.size() &&
        std::adjacent_find(existing.cbegin(), existing.cend(),
                           [](const ChatMessage &a, const ChatMessage &b) {
                               return !messageOrderBefore(a, b);
                           }) == existing.cend())
        return mergeIntoOrdered(existing, incoming);
    QList<ChatMessage> out;
    out.reserve(existing.size() + incoming.size());
    QHash<QString, qsizetype> at;
    at.reserve(existing.size() + incoming.size());
    for (const QList<ChatMessage> *list : {&existing, &incoming}) {
        for (const ChatMessage &message : *list) {
            const auto found = at.constFind(message.id);
            if (found != at.cend()) {
                out[*found] = message;
                continue;
            }
            at.insert(message.id, out.size());
            out.append(message);
        }
    }
    out = sortedChronologically(std::move(out));
    if (descending)
        std::reverse(out.begin(), out.end());
    return out;
}

qsizetype sortedInsertIndex(const QList<ChatMessage> &list, const ChatMessage &message)
{
    const auto it = std::upper_bound(list.cbegin(), list.cend(), message,
                                     [](const ChatMessage &m, const ChatMessage &element) {
                                         return compareMessagesChronologically(m, element) < 0;
                                     });
    return it - list.cbegin();
}

Instant localDayOf(Instant time)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(time.millis(), Qt::LocalTime);
    const QDateTime midnight(local.date(), QTime(0, 0), Qt::LocalTime);
    return Instant::fromMillis(midnight.toMSecsSinceEpoch());
}

} // namespace tavrin
