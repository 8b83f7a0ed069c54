/*
 * Keeps messages in one order, by creation time and then id, and merges pages of them into a list.
 * The comparison at the top drives the sort, the merges and the search for an insert position, so
 * their results agree. A merge has two ways: a single pass for a short page into a long ordered
 * list, and a hash look-up followed by a full sort for the rest. The day helper at the end is
 * independent of these.
 */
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
    // Rows with the same time and id keep the order they came in, on which the choice between
    // copies in MessageOrderPage relies.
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

template <class List>
bool messageOrderStrictlyOrdered(const List &list)
{
    // Looks for a neighbouring pair that is equal or the wrong way round. An empty list or a
    // single row has none and counts as ordered.
    return std::adjacent_find(list.cbegin(), list.cend(),
                              [](const ChatMessage &a, const ChatMessage &b) {
                                  return !messageOrderBefore(a, b);
                              }) == list.cend();
}

// A cheap hash of an id: a filter in front of the exact look-up, so a long
// list's rows cost a few multiplications each, not a hash-table probe.
quint64 messageOrderIdHash(const QString &id)
{
    // Each UTF-16 unit is mixed in by xor and multiply, wrapping at 64 bits. Two ids may share a
    // value, so a match proves nothing by itself.
    quint64 h = 1469598103934665603ull;
    for (const QChar c : id) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    return h;
}

// The page's rows sorted, the copy of each id that wins (the last), and a
// 256-bit filter of their ids.
struct MessageOrderPage {
    QList<ChatMessage> rows;
    QHash<QString, qsizetype> winner;
    quint64 filter[4] = {0, 0, 0, 0};

    explicit MessageOrderPage(QList<ChatMessage> incoming)
        : rows(sortedChronologically(std::move(incoming)))
    {
        winner.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            winner.insert(rows.at(i).id, i); // a later copy of one id wins
            // The top 8 bits give a number from 0 to 255: the upper two choose the word, the lower
            // six the bit. 200 sets bit 8 of word 3, as 3 * 64 + 8 = 200.
            const quint64 h = messageOrderIdHash(rows.at(i).id) >> 56;
            filter[h >> 6] |= quint64(1) << (h & 63);
        }
    }
    [[nodiscard]] bool holds(const QString &id) const
    {
        // A clear bit proves the id is not in the page. A set bit may come from another id, so the
        // hash table decides.
        const quint64 h = messageOrderIdHash(id) >> 56;
        return (filter[h >> 6] & (quint64(1) << (h & 63))) != 0 && winner.contains(id);
    }
    // Every row's id was entered by the constructor, so the look-up's default of 0 is never taken
    // for a real position.
    [[nodiscard]] bool wins(qsizetype i) const { return winner.value(rows.at(i).id) == i; }
};

// A few incoming rows into a long ordered list: one pass, no sort of the whole.
template <class List, class Keep>
List messageOrderMergeOrdered(const List &existing, QList<ChatMessage> incoming, Keep keep)
{
    // Existing rows at times 1, 3, 5 and a page with a new copy of 3 and a 4 give 1, 3 (new), 4,
    // 5. The new 3 does not sort before the old one, so it waits; the old one is dropped because
    // the page holds its id; both page rows then go in before 5. A copy with a changed time lands
    // at its new place in the same way.
    const MessageOrderPage page(std::move(incoming));
    List out;
    out.reserve(existing.size() + page.rows.size());
    qsizetype next = 0;
    const auto placeIncomingBefore = [&](const ChatMessage *m) {
        // `next` lives outside the lambda and only moves forward, so each page row is looked at
        // for placing once. A null `m` lets all remaining rows through.
        for (; next < page.rows.size(); ++next) {
            const ChatMessage &in = page.rows.at(next);
            if (m && !messageOrderBefore(in, *m))
                return;
            if (page.wins(next))
                out.append(in);
        }
    };
    for (qsizetype i = 0; i < existing.size(); ++i) {
        const ChatMessage &m = existing.at(i);
        placeIncomingBefore(&m);
        if (!page.holds(m.id))
            keep(out, existing, i);
    }
    placeIncomingBefore(nullptr);
    return out;
}

template <class List>
qsizetype messageOrderInsertIndex(const List &list, const ChatMessage &message)
{
    // A binary search, so the list must already be oldest first. A message equal to a row goes
    // behind it.
    const auto it = std::upper_bound(list.cbegin(), list.cend(), message,
                                     [](const ChatMessage &m, const ChatMessage &element) {
                                         return compareMessagesChronologically(m, element) < 0;
                                     });
    return it - list.cbegin();
}

} // namespace

// The short way needs a page under an eighth of the list: into 100 rows, 12 incoming take it (96 <
// 100) and 13 do not (104).
QList<ChatMessage> mergeAndSortMessagesById(const QList<ChatMessage> &existing,
                                            const QList<ChatMessage> &incoming, bool descending)
{
    // A room's list is strictly ordered (one row per id): a short page goes in
    // by one pass instead of a sort of everything.
    if (!descending && incoming.size() * 8 < existing.size() &&
        messageOrderStrictlyOrdered(existing))
        return messageOrderMergeOrdered(existing, incoming,
                                        [](QList<ChatMessage> &out, const QList<ChatMessage> &from,
                                           qsizetype i) { out.append(from.at(i)); });
    QList<ChatMessage> out;
    out.reserve(existing.size() + incoming.size());
    QHash<QString, qsizetype> at;
    at.reserve(existing.size() + incoming.size());
    for (const QList<ChatMessage> *list : {&existing, &incoming}) {
        for (const ChatMessage &message : *list) {
            const auto found = at.constFind(message.id);
            if (found != at.cend()) {
                // The later copy takes the place of the earlier one, so incoming wins over
                // existing; the sort below moves it if its time changed.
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

MessageList mergeAndSortMessagesById(const MessageList &existing,
                                     const QList<ChatMessage> &incoming, bool descending)
{
    // With nothing to add, an ordered list goes back as it is, without building a new one row by
    // row.
    if (incoming.isEmpty() && !descending && messageOrderStrictlyOrdered(existing))
        return existing;
    if (!descending && incoming.size() * 8 < existing.size() &&
        messageOrderStrictlyOrdered(existing))
        return messageOrderMergeOrdered(existing, incoming,
                                        [](MessageList &out, const MessageList &from, qsizetype i) {
                                            out.appendShared(from, i);
                                        });
    MessageList out;
    out.reserve(existing.size() + incoming.size());
    QHash<QString, qsizetype> at;
    at.reserve(existing.size() + incoming.size());
    for (qsizetype i = 0; i < existing.size(); ++i) {
        const QString &id = existing.at(i).id;
        if (const auto found = at.constFind(id); found != at.cend()) {
            // Positions in `at` refer to `out`, not to `existing`: the two drift apart after the
            // first duplicate.
            out.replace(*found, existing.at(i));
            continue;
        }
        at.insert(id, out.size());
        out.appendShared(existing, i);
    }
    for (const ChatMessage &message : incoming) {
        if (const auto found = at.constFind(message.id); found != at.cend()) {
            out.replace(*found, message);
            continue;
        }
        at.insert(message.id, out.size());
        out.append(message);
    }
    out.stableSort(messageOrderBefore);
    if (descending)
        out.reverse();
    return out;
}

qsizetype sortedInsertIndex(const QList<ChatMessage> &list, const ChatMessage &message)
{
    return messageOrderInsertIndex(list, message);
}

qsizetype sortedInsertIndex(const MessageList &list, const ChatMessage &message)
{
    return messageOrderInsertIndex(list, message);
}

Instant localDayOf(Instant time)
{
    // Times of one local day give the same instant, so days can be compared by it: 23:59 and
    // 00:01, two minutes apart, give two different midnights.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(time.millis(), Qt::LocalTime);
    const QDateTime midnight(local.date(), QTime(0, 0), Qt::LocalTime);
    return Instant::fromMillis(midnight.toMSecsSinceEpoch());
}

} // namespace tavrin
