// How the chat home's list takes the change of one conversation (what the
// socket and the open room send): that row alone changes, by a repaint, a
// move, an insert or a removal, never a reset, and the current row, the
// selection, an open swipe and the scroll stay with their conversations.
#include "core/socket/routing/conversation_list_socket_target.h"
#include "features/conversations/presentation/conversation_list_order.h"
#include "home_fixture.h"
#include "support/case_name.h"

#include <QJsonObject>
#include <QScrollBar>
#include <QSignalSpy>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Enough rows to overflow a window 800 high, so that the scroll position has something to hold.
constexpr int kLiveRooms = 30;
const ConversationListKey kLiveChats{u"co-1"_s, ConversationListType::Chat};

/// What the list's model told its view.
struct RowSignals {
    // The spies count from construction on, so a test builds this after its own setup and before
    // the changes it measures.
    explicit RowSignals(const QAbstractItemModel *model)
        : resets(model, &QAbstractItemModel::modelReset)
        , layouts(model, &QAbstractItemModel::layoutChanged)
        , moves(model, &QAbstractItemModel::rowsMoved)
        , inserts(model, &QAbstractItemModel::rowsInserted)
        , removals(model, &QAbstractItemModel::rowsRemoved)
        , changes(model, &QAbstractItemModel::dataChanged)
    {
    }
    QSignalSpy resets;
    QSignalSpy layouts;
    QSignalSpy moves;
    QSignalSpy inserts;
    QSignalSpy removals;
    QSignalSpy changes;
};

class HomeLiveRows : public HomeFixture {
protected:
    /// Rooms 1..count, the newest last; the home open on them.
    void openOnRooms(int width, int count, const QString &aiAction = u"none"_s, int tab = 0)
    {
        for (int i = 1; i <= count; ++i) {
            QJsonObject room = homeRoom(QString::number(i), u"Room %1"_s.arg(i), false, aiAction);
            // Every third report row is the user's own.
            if (aiAction == u"feed"_s)
                room.insert(u"is_chat_role_participant"_s, i % 3 == 0);
            put(room);
        }
        // No row count is passed, because openHome waits on tab 0 only; the wait below watches the
        // tab asked for.
        openHome(width);
        page->selectTab(tab);
        ASSERT_TRUE(waitUntil([&] {
            pump();
            return page->listView(tab)->rowCount() == count && page->listView(tab)->isVisible();
        })) << "rows: "
            << page->listView(tab)->rowCount();
    }

    ConversationListNotifier &list(const ConversationListKey &key = kLiveChats)
    {
        return container->read(conversationListProvider(key).notifier());
    }
    ConversationListSocketTarget &socket()
    {
        return *container->read(conversationListSocketTargetProvider);
    }

    // What the view shows, to be held against sortedSlugs, which sorts the stored list afresh.
    // Changes are placed one row at a time, so the two agree only if each placement was right.
    QStringList shownSlugs(int tab = 0) const
    {
        QStringList slugs;
        for (int i = 0; i < page->listView(tab)->rowCount(); ++i)
            slugs.append(page->listView(tab)->row(i).conversation.slug);
        return slugs;
    }
    /// The rows in the order a sort of the whole list gives.
    QStringList sortedSlugs(const ConversationListKey &key) const
    {
        QStringList slugs;
        for (const ConversationModel &row : orderConversationsForDisplay(
                 container->read(conversationListProvider(key)).conversations, strategy, key.type))
            slugs.append(row.slug);
        return slugs;
    }

    /// The conversation as the socket sends it after a new message.
    QJsonObject withNewMessage(const QString &slug, const QString &at)
    {
        // Works on a copy of the stored room, so the fake service keeps the old one and a reload
        // would bring that back. The slug has to be of a room that put() stored; one that came
        // through insertNewConversation alone was never given to the model.
        QJsonObject room = *model->conversation(slug);
        room.insert(u"latest_message"_s, QJsonObject{{u"id"_s, u"m-"_s + at},
                                                     {u"sender"_s, u"Aye"_s},
                                                     {u"sender_id"_s, u"u2"_s},
                                                     {u"message"_s, u"news at "_s + at},
                                                     {u"created_at"_s, at},
                                                     {u"updated_at"_s, at}});
        room.insert(u"updated_at"_s, at);
        return room;
    }
};

enum class LiveChange : quint8 { UnreadInPlace, NewMessage, NewConversation, Removed };

// For a new message changedRow is where the row ends, 0, and not where it was, 6; for a removal it
// is the place the row left.
struct LiveCase {
    const char *name;
    LiveChange change;
    /// The row the change lands on, and the signals it gives.
    int changedRow;
    int moves;
    int inserts;
    int removals;
    int changes;
};
// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test next to the one HomeLiveRows already has.
class HomeLiveRowChange
    : public HomeLiveRows
    , public ::testing::WithParamInterface<LiveCase> {};

TEST_P(HomeLiveRowChange, ChangesThatRowAloneAndKeepsCurrentSelectionAndScroll)
{
    openOnRooms(1280, kLiveRooms);
    ConversationListView *view = page->listView(0);
    // Row 6 lies between the current row 2 and the selected row 8. A new message lifts it over row
    // 2, which becomes 3; a removal pulls row 8 up to 7; an insert at 0 moves both down by one.
    // That is why the checks below go by slug and not by row number.
    const int target = 6;
    const QString targetSlug = view->row(target).conversation.slug;
    const QString currentSlug = view->row(2).conversation.slug;
    const QString selectedSlug = view->row(8).conversation.slug;
    selectChatConversation(*container, selectedSlug);
    pump();
    view->setCurrentIndex(view->model()->index(2, 0));
    // Set after the current index, since choosing a current row may scroll the view by itself.
    view->verticalScrollBar()->setValue(40);
    pump();
    const int scroll = view->verticalScrollBar()->value();
    // A scroll bar clamps the value to its range, so reading 40 back proves that the list is long
    // enough to scroll.
    ASSERT_EQ(scroll, 40);

    RowSignals seen(view->model());
    switch (GetParam().change) {
    // The fixture's default order is newest first, so a new unread count repaints the row and
    // leaves it in place.
    case LiveChange::UnreadInPlace: list().setConversationUnreadBySlug(targetSlug, 4); break;
    case LiveChange::NewMessage:
        socket().updateConversationFromSocket(
            kLiveChats, withNewMessage(targetSlug, u"2031-01-01T00:00:00.000000Z"_s), false);
        break;
    case LiveChange::NewConversation: {
        // This room is never put into the fake service: the socket call is its only way into the
        // list.
        QJsonObject fresh = homeRoom(u"99"_s, u"Newcomers"_s);
        fresh.insert(u"created_at"_s, u"2031-01-01T00:00:00.000000Z"_s);
        fresh.insert(u"updated_at"_s, u"2031-01-01T00:00:00.000000Z"_s);
        EXPECT_FALSE(socket().insertNewConversation(fresh, u"co-1"_s));
        break;
    }
    case LiveChange::Removed: socket().removeConversationBySlug(kLiveChats, targetSlug); break;
    }
    pump();

    EXPECT_EQ(seen.resets.size(), 0) << "no model reset";
    EXPECT_EQ(seen.layouts.size(), 0) << "no new layout of every row";
    EXPECT_EQ(seen.moves.size(), GetParam().moves);
    EXPECT_EQ(seen.inserts.size(), GetParam().inserts);
    EXPECT_EQ(seen.removals.size(), GetParam().removals);
    EXPECT_EQ(seen.changes.size(), GetParam().changes);
    // Where each landed (read only what came, so that a miss fails, never crashes).
    for (const QList<QVariant> &change : std::as_const(seen.changes)) {
        // The spy keeps plain indexes, whose row is the one at the time of the signal. Row 0 for a
        // new message therefore means that the repaint came after the move, and not before it at
        // row 6.
        EXPECT_EQ(change.at(0).value<QModelIndex>().row(), GetParam().changedRow);
        EXPECT_EQ(change.at(1).value<QModelIndex>().row(), GetParam().changedRow)
            << "one row changed";
    }
    // Argument 1 of rowsMoved is the first row moved, as counted before the move.
    for (const QList<QVariant> &move : std::as_const(seen.moves))
        EXPECT_EQ(move.at(1).toInt(), target) << "the changed row moved";
    for (const QList<QVariant> &insert : std::as_const(seen.inserts))
        EXPECT_EQ(insert.at(1).toInt(), GetParam().changedRow);
    for (const QList<QVariant> &removal : std::as_const(seen.removals))
        EXPECT_EQ(removal.at(1).toInt(), GetParam().changedRow);

    EXPECT_EQ(shownSlugs(), sortedSlugs(kLiveChats)) << "the rows stand where a sort puts them";
    ASSERT_TRUE(view->currentIndex().isValid()) << "the current row survives";
    EXPECT_EQ(view->row(view->currentIndex().row()).conversation.slug, currentSlug);
    // Counted over all rows, so a second row marked as selected fails as well as a missing one.
    int selectedRows = 0;
    for (int i = 0; i < view->rowCount(); ++i) {
        if (view->row(i).selected) {
            ++selectedRows;
            EXPECT_EQ(view->row(i).conversation.slug, selectedSlug);
        }
    }
    EXPECT_EQ(selectedRows, 1) << "the selection stays on its conversation";
    EXPECT_EQ(view->verticalScrollBar()->value(), scroll) << "the scroll stays";

    // The keyboard goes on from the current row.
    QTest::keyClick(view, Qt::Key_Return);
    pump();
    // Return opened the current row, so the selected chat is no longer the one chosen at the
    // start.
    EXPECT_EQ(container->read(selectedChatProvider), currentSlug);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, HomeLiveRowChange,
    ::testing::Values(LiveCase{"unread_count_in_place", LiveChange::UnreadInPlace, 6, 0, 0, 0, 1},
                      LiveCase{"new_message_to_the_top", LiveChange::NewMessage, 0, 1, 0, 0, 1},
                      LiveCase{"new_conversation_inserted", LiveChange::NewConversation, 0, 0, 1, 0,
                               0},
                      LiveCase{"removed", LiveChange::Removed, 6, 0, 0, 1, 0}),
    CaseName{});

// tab and type must name the same list, as 0 with Chat or 2 with Report, since the rows are read
// through the tab and the changes sent through the type.
struct OrderRunCase {
    const char *name;
    ConversationSortStrategy strategy;
    int tab;
    ConversationListType type;
    const char *aiAction;
};
class HomeLiveRowOrder
    : public HomeLiveRows
    , public ::testing::WithParamInterface<OrderRunCase> {};

// One change after another, each placed alone: the list stays in the order
// a sort of the whole list gives, under either strategy and the report rule.
TEST_P(HomeLiveRowOrder, StaysInTheOrderASortGivesThroughARunOfChanges)
{
    // Set before the home opens, because the provider override and sortedSlugs both read this
    // field and have to order by the same rule.
    strategy = GetParam().strategy;
    openOnRooms(1280, 20, QString::fromLatin1(GetParam().aiAction), GetParam().tab);
    const ConversationListKey key{u"co-1"_s, GetParam().type};
    ConversationListView *view = page->listView(GetParam().tab);
    RowSignals seen(view->model());
    // Looks the slug up when a step runs, not when the table is built, so each row number counts
    // in the order the earlier steps left.
    const auto slugAt = [&](int row) { return view->row(row).conversation.slug; };
    const QList<std::pair<const char *, std::function<void()>>> steps{
        {"unread far down", [&] { list(key).setConversationUnreadBySlug(slugAt(15), 3); }},
        {"more unread", [&] { list(key).setConversationUnreadBySlug(slugAt(10), 7); }},
        {"read again", [&] { list(key).markConversationReadBySlug(slugAt(0)); }},
        {"new message low",
         [&] {
             socket().updateConversationFromSocket(
                 key, withNewMessage(slugAt(18), u"2031-01-01T00:00:00.000000Z"_s), false);
         }},
        {"new message kept unread",
         [&] {
             socket().updateConversationFromSocket(
                 key, withNewMessage(slugAt(12), u"2031-01-02T00:00:00.000000Z"_s), true);
         }},
        {"an older message time",
         [&] {
             // With newest first, row 1 is by now the room that "new message low" raised, since
             // the step after it put another on top. A room stamped 2031 thus receives a message
             // from 2020.
             socket().updateConversationFromSocket(
                 key, withNewMessage(slugAt(1), u"2020-01-01T00:00:00.000000Z"_s), false);
         }},
        {"removed", [&] { list(key).removeConversationBySlug(slugAt(5)); }},
        {"a new conversation",
         [&] {
             QJsonObject fresh =
                 homeRoom(u"77"_s, u"Late"_s, false, QString::fromLatin1(GetParam().aiAction));
             fresh.insert(u"is_chat_role_participant"_s, true);
             // Earlier than the 2031 stamps given above, so with newest first the room has to be
             // placed below at least one row and not simply on top.
             fresh.insert(u"created_at"_s, u"2030-06-01T00:00:00.000000Z"_s);
             fresh.insert(u"updated_at"_s, u"2030-06-01T00:00:00.000000Z"_s);
             EXPECT_FALSE(socket().insertNewConversation(fresh, u"co-1"_s));
         }},
    };
    for (const auto &[what, step] : steps) {
        step();
        pump();
        EXPECT_EQ(shownSlugs(GetParam().tab), sortedSlugs(key)) << "after: " << what;
        // The state behind the view has an order of its own, by updatedAt with the newest first,
        // whatever the display strategy. The comparator is strict, so rooms with equal times pass
        // in either order.
        const QList<ConversationModel> &stored =
            container->read(conversationListProvider(key)).conversations;
        EXPECT_TRUE(std::is_sorted(stored.cbegin(), stored.cend(),
                                   [](const ConversationModel &a, const ConversationModel &b) {
                                       return a.updatedAt > b.updatedAt;
                                   }))
            << "the list keeps its newest change first, after: " << what;
    }
    // 20 rooms, less the one removed and plus the new one.
    EXPECT_EQ(view->rowCount(), 20);
    EXPECT_EQ(seen.resets.size(), 0);
}

// report_own_first needs rooms marked feed: openOnRooms then flags rooms 3, 6, 9 and so on as the
// user's, which gives the order own rows to rank.
INSTANTIATE_TEST_SUITE_P(
    Orders, HomeLiveRowOrder,
    ::testing::Values(OrderRunCase{"chat_newest_first", ConversationSortStrategy::lastInFirstOut, 0,
                                   ConversationListType::Chat, "none"},
                      OrderRunCase{"chat_unread_first", ConversationSortStrategy::unreadThenRecency,
                                   0, ConversationListType::Chat, "none"},
                      OrderRunCase{"report_own_first", ConversationSortStrategy::unreadThenRecency,
                                   2, ConversationListType::Report, "feed"}),
    CaseName{});

// A reload that brings several changes at once (renamed rows, a new one)
// changes those rows too, without a reset that would lose the current row.
TEST_F(HomeLiveRows, AReloadWithSeveralChangesKeepsTheCurrentRow)
{
    openOnRooms(1280, 12);
    ConversationListView *view = page->listView(0);
    view->setCurrentIndex(view->model()->index(3, 0));
    const QString currentSlug = view->row(3).conversation.slug;
    RowSignals seen(view->model());

    QJsonObject renamed = *model->conversation(view->row(5).conversation.slug);
    renamed.insert(u"name"_s, u"Renamed"_s);
    renamed.remove(u"updated_at"_s);
    put(renamed);
    put(homeRoom(u"40"_s, u"Arrivals"_s));
    // The service now holds the rename and the new room, but the view learns of them only through
    // this reload.
    runTask(list().loadConversations(true));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return view->rowCount() == 13;
    }));

    EXPECT_EQ(seen.resets.size(), 0);
    EXPECT_EQ(shownSlugs(), sortedSlugs(kLiveChats));
    ASSERT_TRUE(view->currentIndex().isValid());
    EXPECT_EQ(view->row(view->currentIndex().row()).conversation.slug, currentSlug);
    // At least one signal for the insert and one for the renamed row, which may be moved,
    // repainted or both, hence no exact number.
    EXPECT_GE(seen.inserts.size() + seen.changes.size() + seen.moves.size(), 2)
        << "the new row and the renamed one reached the view";
}

// A swipe left open stays on its conversation while another row comes to
// the top, and closes when its own row goes.
TEST_F(HomeLiveRows, AnOpenSwipeFollowsItsRow)
{
    openOnRooms(600, 12);
    ConversationListView *view = page->listView(0);
    const int swiped = 3;
    const QString swipedSlug = view->row(swiped).conversation.slug;
    ASSERT_TRUE(view->row(swiped).archivable);
    swipeRow(0, swiped, 60);
    ASSERT_EQ(view->swipeOffsetOf(swiped), ConversationListItem::kSwipeWidth);

    // Row 9 lies below the swiped row 3, so its rise to the top pushes the swiped one to row 4.
    socket().updateConversationFromSocket(
        kLiveChats,
        withNewMessage(view->row(9).conversation.slug, u"2031-01-01T00:00:00.000000Z"_s), false);
    pump();
    ASSERT_EQ(view->row(swiped + 1).conversation.slug, swipedSlug);
    EXPECT_EQ(view->swipeOffsetOf(swiped + 1), ConversationListItem::kSwipeWidth);
    // Row 3 now shows another conversation, which must not take over an offset kept for the place.
    EXPECT_EQ(view->swipeOffsetOf(swiped), 0);

    list().removeConversationBySlug(swipedSlug);
    pump();
    // Every row is looked at, because the rows below the removed one move up and one of them could
    // inherit its offset.
    for (int i = 0; i < view->rowCount(); ++i)
        EXPECT_EQ(view->swipeOffsetOf(i), 0) << "row " << i;
}

} // namespace
} // namespace tavrin::test
