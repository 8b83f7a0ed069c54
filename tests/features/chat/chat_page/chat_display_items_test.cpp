/*
 * Checks how a list of chat messages becomes display rows, and what is then read from those rows.
 * buildDisplayItems turns messages, given here oldest first, into day headers, folded join groups
 * and message rows; the other tests pass its result on to the scroll index, avatar and anchor
 * lookups. Table-driven tests cover folding, the opening scroll position and avatars, while two
 * plain tests cover the message predicates and finding a row again after a rebuild. Positions in
 * the built list run from the oldest row, but the initial scroll index counts from the newest, so
 * the two must not be mixed.
 */
#include "chat_page_fixtures.h"
#include "features/chat/presentation/chat_page/chat_display_items.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

/// One letter per display item: D day, G group (with its size), M message id.
QString shapeOf(const QList<ChatDisplayItem> &items)
{
    QStringList parts;
    for (const ChatDisplayItem &item : items) {
        // Only a folded run prints as G; a join left on its own is a message item and prints its
        // id. The last branch uses std::get, which throws if the item holds some other
        // alternative.
        if (std::holds_alternative<ChatDateItem>(item))
            parts.append(u"D"_s);
        else if (const auto *g = std::get_if<ChatGroupJoinItem>(&item))
            parts.append(u"G"_s + QString::number(g->messages.size()));
        else
            parts.append(std::get<ChatMessageItem>(item).message.id);
    }
    return parts.join(u' ');
}

struct ItemsCase {
    const char *name;
    QList<ChatMessage> messages;
    // Expected rows in the notation of shapeOf, separated by single spaces; no messages gives an
    // empty string.
    QString shape;
};

class DisplayItemsBuild : public ::testing::TestWithParam<ItemsCase> {};

TEST_P(DisplayItemsBuild, FoldsJoinsAndHeadsEachDay)
{
    EXPECT_EQ(shapeOf(buildDisplayItems(GetParam().messages)), GetParam().shape);
}

// A run folds only from two adjacent joins within one day. In the midnight case the 23:59 join
// stays a row, the next day gets its own header, and the joins at 00:01 and 00:02 fold: D 1 D G2.
INSTANTIATE_TEST_SUITE_P(
    ChatPage, DisplayItemsBuild,
    ::testing::Values(ItemsCase{"empty", {}, u""_s},
                      ItemsCase{"first_message_has_a_header",
                                {chatPageMessage(u"1"_s, u"a"_s, u"2024-03-01T10:00"_s)},
                                u"D 1"_s},
                      ItemsCase{"two_joins_same_day_fold",
                                {chatPageJoin(u"1"_s, u"2024-03-01T10:00"_s),
                                 chatPageJoin(u"2"_s, u"2024-03-01T11:00"_s)},
                                u"D G2"_s},
                      ItemsCase{"single_join_is_a_row",
                                {chatPageJoin(u"1"_s, u"2024-03-01T10:00"_s),
                                 chatPageMessage(u"2"_s, u"a"_s, u"2024-03-01T10:01"_s)},
                                u"D 1 2"_s},
                      ItemsCase{"run_broken_by_a_message_splits",
                                {chatPageJoin(u"1"_s, u"2024-03-01T10:00"_s),
                                 chatPageMessage(u"2"_s, u"a"_s, u"2024-03-01T10:01"_s),
                                 chatPageJoin(u"3"_s, u"2024-03-01T10:02"_s),
                                 chatPageJoin(u"4"_s, u"2024-03-01T10:03"_s)},
                                u"D 1 2 G2"_s},
                      ItemsCase{"run_across_local_midnight_splits",
                                {chatPageJoin(u"1"_s, u"2024-03-01T23:59"_s),
                                 chatPageJoin(u"2"_s, u"2024-03-02T00:01"_s),
                                 chatPageJoin(u"3"_s, u"2024-03-02T00:02"_s)},
                                u"D 1 D G2"_s},
                      ItemsCase{"join_by_words_without_a_type",
                                {[] {
                                     // Built in a lambda because the text has to be replaced after
                                     // construction. This is a System message recognised as a join
                                     // by its wording, so it folds with the typed join after it;
                                     // otherwise the shape would be D 1 2.
                                     ChatMessage m =
                                         chatPageMessage(u"1"_s, u"0"_s, u"2024-03-01T10:00"_s,
                                                         MessageType::System);
                                     m.message = u"Aye Accepted the invitation"_s;
                                     return m;
                                 }(),
                                 chatPageJoin(u"2"_s, u"2024-03-01T10:05"_s)},
                                u"D G2"_s}),
    CaseName{});

struct InitialCase {
    const char *name;
    std::optional<QString> lastSeenAt;
    // Counted from the newest row, which is 0, and day headers take up an index too.
    int index;
};

class DisplayItemsInitialIndex : public ::testing::TestWithParam<InitialCase> {};

TEST_P(DisplayItemsInitialIndex, RestsTheLastSeenMessageOnTheBottom)
{
    // D 1 2 D 3 4 (list indexes: 4→0, 3→1, D→2, 2→3, 1→4, D→5)
    const QList<ChatDisplayItem> items =
        buildDisplayItems({chatPageMessage(u"1"_s, u"a"_s, u"2024-03-01T10:00"_s),
                           chatPageMessage(u"2"_s, u"a"_s, u"2024-03-01T11:00"_s),
                           chatPageMessage(u"3"_s, u"b"_s, u"2024-03-02T10:00"_s),
                           chatPageMessage(u"4"_s, u"b"_s, u"2024-03-02T11:00"_s)});
    std::optional<LastSeen> marker;
    // With no lastSeenAt the marker stays empty. Otherwise the text is read in the system time
    // zone and must be a valid timestamp, as the parsed value is used directly.
    if (GetParam().lastSeenAt)
        marker =
            LastSeen{u"x"_s, *Instant::parse(*GetParam().lastSeenAt, QTimeZone::systemTimeZone())};
    EXPECT_EQ(computeInitialScrollIndex(items, marker), GetParam().index);
}

// A marker need not match a message's time exactly: 10:30 on the second day falls between 3 and 4,
// so 3 is the last seen and the index is 1. A marker older than every message gives 0, the same as
// no marker.
INSTANTIATE_TEST_SUITE_P(
    ChatPage, DisplayItemsInitialIndex,
    ::testing::Values(InitialCase{"no_marker", std::nullopt, 0},
                      InitialCase{"seen_the_newest", u"2024-03-02T11:00"_s, 0},
                      InitialCase{"seen_up_to_three", u"2024-03-02T10:30"_s, 1},
                      InitialCase{"seen_day_one", u"2024-03-01T11:00"_s, 3},
                      InitialCase{"everything_newer", u"2024-02-01T00:00"_s, 0}),
    CaseName{});

struct AvatarCase {
    const char *name;
    QString secondSender;
    QString secondAt;
    // Expected for the older of the two messages; the newer one shows its avatar in every case.
    bool firstShowsAvatar;
};

class DisplayItemsAvatar : public ::testing::TestWithParam<AvatarCase> {};

TEST_P(DisplayItemsAvatar, OnlyTheLastOfARunWithinAnHour)
{
    const QList<ChatDisplayItem> items =
        buildDisplayItems({chatPageMessage(u"1"_s, u"a"_s, u"2024-03-01T10:00"_s),
                           chatPageMessage(u"2"_s, GetParam().secondSender, GetParam().secondAt)});
    // The header is at 0 and the messages at 1 and 2, since both fall on the same day. The assert
    // ends the test before those positions are used if the size differs.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(shouldShowAvatarFor(items, 1), GetParam().firstShowsAvatar);
    EXPECT_TRUE(shouldShowAvatarFor(items, 2)); // the newest always
}

// The first message gives up its avatar only when the same sender follows within the hour. The
// cases sit at 59 and 61 minutes, so exactly 60 is not pinned down.
INSTANTIATE_TEST_SUITE_P(
    ChatPage, DisplayItemsAvatar,
    ::testing::Values(AvatarCase{"same_sender_59_min", u"a"_s, u"2024-03-01T10:59"_s, false},
                      AvatarCase{"same_sender_61_min", u"a"_s, u"2024-03-01T11:01"_s, true},
                      AvatarCase{"other_sender", u"b"_s, u"2024-03-01T10:01"_s, true}),
    CaseName{});

TEST(ChatPageDisplayItems, PredicatesOfSelectionEditAndFailure)
{
    ChatMessage text = chatPageMessage(u"1"_s, u"a"_s, u"2024-03-01T10:00"_s);
    ChatMessage image = chatPageMessage(u"2"_s, u"a"_s, u"2024-03-01T10:00"_s, MessageType::Image);
    // A caption of blanks alone counts as no caption, so the image is not editable until real text
    // is set below.
    image.message = u"  "_s;
    ChatMessage temp = chatPageMessage(u"temp_3"_s, u"a"_s, u"2024-03-01T10:00"_s);
    temp.status = MessageStatus::Failed;
    // Copied while text is still an ordinary message, so the deleted flag is the only difference
    // behind its failed selection check.
    ChatMessage deleted = text;
    deleted.isDeleted = true;
    EXPECT_TRUE(isCaptionEditable(text));
    EXPECT_FALSE(isCaptionEditable(image));
    image.message = u"caption"_s;
    EXPECT_TRUE(isCaptionEditable(image));
    EXPECT_TRUE(isSelectableMessage(text));
    EXPECT_FALSE(isSelectableMessage(temp));
    EXPECT_FALSE(isSelectableMessage(deleted));
    EXPECT_FALSE(isSelectableMessage(chatPageJoin(u"4"_s, u"2024-03-01T10:00"_s)));
    // A failed send needs both the Failed status and a temporary id such as temp_3.
    EXPECT_TRUE(isFailedSend(temp));
    text.status = MessageStatus::Failed; // a service id never counts as a failed send
    EXPECT_FALSE(isFailedSend(text));
}

TEST(ChatPageDisplayItems, AnchorsAreFoundAgainAfterARebuild)
{
    const ChatMessage join1 = chatPageJoin(u"j1"_s, u"2024-03-01T09:00"_s);
    const ChatMessage join2 = chatPageJoin(u"j2"_s, u"2024-03-01T09:01"_s);
    const ChatMessage m = chatPageMessage(u"m"_s, u"a"_s, u"2024-03-01T10:00"_s);
    // The rows before are D j2 m. With the older j1 loaded they become D G2 m, so the positions
    // stay the same while the row at 1 changes its kind.
    const QList<ChatDisplayItem> before = buildDisplayItems({join2, m});
    const QList<ChatDisplayItem> after = buildDisplayItems({join1, join2, m});
    // The single notice became part of a group: it is found as the group.
    EXPECT_EQ(findAnchorDisplayIndex(after, before[1]), 1);
    EXPECT_EQ(findAnchorDisplayIndex(after, before[2]), 2);
    // The day header is matched to the header of the same day in the rebuilt list.
    EXPECT_EQ(findAnchorDisplayIndex(after, before[0]), 0);
    // An empty group has no message to look for, so the result is no position rather than a
    // default one.
    EXPECT_EQ(findAnchorDisplayIndex(after, ChatGroupJoinItem{}), std::nullopt);
    // A folded notice is no jump target.
    EXPECT_EQ(findMessageItem(after, u"j2"_s), std::nullopt);
    // A message with its own row is found at its position in the built list, counted from the
    // oldest row.
    EXPECT_EQ(findMessageItem(after, u"m"_s), 2);
}

} // namespace
} // namespace tavrin::test
