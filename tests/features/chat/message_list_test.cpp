/*
 * Checks that MessageList, whose copies share their rows until one is changed, behaves like a
 * plain list of ChatMessage. listRow builds rows that follow from a number, and listIds reduces a
 * list to its ids so that order and content compare in one line. The tests cover which rows stay
 * shared after an edit, that the same changes give the same result on a QList, and that equality,
 * sorting and searching go by the records.
 */
#include "features/chat/domain/message_list.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// createdAt rises with n, so order by time and order by number agree: row 2 is stamped at 1002
// seconds.
ChatMessage listRow(int n)
{
    ChatMessage m;
    m.id = QString::number(n);
    m.message = u"row %1"_s.arg(n);
    m.createdAt = Instant::fromSecs(1000 + n);
    return m;
}

QStringList listIds(const MessageList &list)
{
    QStringList ids;
    for (const ChatMessage &m : list)
        ids.append(m.id);
    return ids;
}

TEST(MessageList, AChangedRowIsCopiedAndEveryOtherCopyOfTheListKeepsItsOwn)
{
    MessageList first{listRow(1), listRow(2), listRow(3)};
    const MessageList second = first;
    EXPECT_TRUE(first.isSharedWith(second));

    first.edit(1).message = u"changed"_s;
    first.edit(1).isSeen = true; // the row is this list's own now: no second copy

    EXPECT_EQ(second.at(1).message, u"row 2"_s);
    EXPECT_FALSE(second.at(1).isSeen);
    EXPECT_EQ(first.at(1).message, u"changed"_s);
    EXPECT_TRUE(first.at(1).isSeen);
    EXPECT_FALSE(first.isSharedWith(second));
    // Sharing is kept row by row: editing index 1 ends it for that row and for the list as a
    // whole, while indexes 0 and 2 are still the same records in both lists.
    EXPECT_TRUE(first.sharesRow(0, second, 0));
    EXPECT_FALSE(first.sharesRow(1, second, 1));
    EXPECT_TRUE(first.sharesRow(2, second, 2));

    // A row handed to another list through a slice or appendShared is also
    // copied before it changes.
    MessageList slice = second.mid(1, 1);
    MessageList built;
    built.appendShared(second, 2);
    slice.edit(0).id = u"slice"_s;
    built.edit(0).id = u"built"_s;
    EXPECT_EQ(listIds(second), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(listIds(slice), QStringList{u"slice"_s});
    EXPECT_EQ(listIds(built), QStringList{u"built"_s});
}

TEST(MessageList, ChangesGiveWhatTheSameChangesGiveAPlainList)
{
    QList<ChatMessage> plain{listRow(1), listRow(2), listRow(3), listRow(4), listRow(5)};
    MessageList list = plain;
    const MessageList before = list;

    plain.insert(2, listRow(9));
    list.insert(2, listRow(9));
    plain.prepend(listRow(0));
    list.prepend(listRow(0));
    plain.append(listRow(7));
    list.append(listRow(7));
    plain.removeAt(4);
    list.removeAt(4);
    plain.replace(1, listRow(8));
    list.replace(1, listRow(8));
    const auto odd = [](const ChatMessage &m) { return m.id.toInt() % 2 == 1; };
    // Both lists now hold 0, 8, 2, 9, 4, 5, 7. The odd ids 9, 5 and 7 go, so both calls return 3
    // and leave 0, 8, 2, 4.
    EXPECT_EQ(list.removeIf(odd), plain.removeIf(odd));

    EXPECT_EQ(list, plain);
    EXPECT_EQ(list.toList(), plain);
    EXPECT_EQ(QList<ChatMessage>(list), plain);
    EXPECT_EQ(list.mid(1, 2), plain.mid(1, 2));
    EXPECT_EQ(list.mid(2), plain.mid(2));
    EXPECT_EQ(list.first().id, plain.first().id);
    EXPECT_EQ(list.last().id, plain.last().id);
    EXPECT_EQ(std::distance(list.crbegin(), list.crend()), plain.size());
    // The list it was copied from is untouched.
    EXPECT_EQ(listIds(before), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
}

TEST(MessageList, ListsCompareByTheirRecordsNotByWhereTheyLive)
{
    const MessageList a{listRow(1), listRow(2)};
    const MessageList b{listRow(1), listRow(2)};
    EXPECT_FALSE(a.isSharedWith(b));
    EXPECT_EQ(a, b);
    MessageList c = b;
    c.edit(1).isPinned = true;
    EXPECT_NE(a, c);
    EXPECT_NE(a, (MessageList{listRow(1)}));
    EXPECT_EQ(a, (QList<ChatMessage>{listRow(1), listRow(2)}));
    EXPECT_NE(a, (QList<ChatMessage>{listRow(2), listRow(1)}));

    // Ordered and searched like any random-access range.
    MessageList sorted{listRow(3), listRow(1), listRow(2)};
    sorted.stableSort(
        [](const ChatMessage &x, const ChatMessage &y) { return x.createdAt < y.createdAt; });
    EXPECT_EQ(listIds(sorted), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    // The times are 1001, 1002 and 1003, so the first one not below 1002 is at index 1. The search
    // relies on the sort above having used the same key.
    const auto found =
        std::lower_bound(sorted.cbegin(), sorted.cend(), Instant::fromSecs(1002),
                         [](const ChatMessage &m, Instant t) { return m.createdAt < t; });
    EXPECT_EQ(found - sorted.cbegin(), 1);
    EXPECT_EQ(found->id, u"2"_s);
}

} // namespace
} // namespace tavrin
