/*
 * Checks that a list of conversation rows can be brought to a new state without losing the rows a
 * view refers to. Small builders turn ids into rows and read them back, so a case is written as
 * ids before and ids after. The cases go through apply, while signal spies count how the model
 * reports the difference: runs removed, moves, runs inserted, repaints, a new layout or a reset. A
 * second test drives the single-row calls in one sequence where each step starts from the rows the
 * last one left, so its steps cannot be reordered freely.
 */
#include "features/conversations/presentation/home/conversation_row_model.h"
#include "support/case_name.h"

#include <QPersistentModelIndex>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// The row depends on the arguments alone, so building the same id twice gives equal rows; the case
// with unchanged rows counts on that to expect no dataChanged. An empty name falls back to the id:
// "7" gives the slug room-7 and the name Room 7.
ConversationRowData rowNamed(const QString &id, const QString &name = QString())
{
    ConversationRowData row;
    row.conversation.id = id;
    row.conversation.slug = u"room-"_s + id;
    row.conversation.name = name.isEmpty() ? u"Room "_s + id : name;
    return row;
}

QList<ConversationRowData> rowsOf(const QStringList &ids)
{
    QList<ConversationRowData> rows;
    for (const QString &id : ids)
        rows.append(rowNamed(id));
    return rows;
}

QStringList idsOf(const ConversationRowModel &model)
{
    QStringList ids;
    for (int i = 0; i < model.rowCount(); ++i)
        ids.append(model.row(i).conversation.id);
    return ids;
}

QStringList countingIds(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(QString::number(i));
    return ids;
}

QStringList reversed(QStringList ids)
{
    std::reverse(ids.begin(), ids.end());
    return ids;
}

// One change from before to after, with the signals it should raise. The counts are signals, not
// rows: taking out two neighbours is one removal. before needs at least two ids, because the test
// follows the row at index 1.
struct ApplyCase {
    const char *name;
    QStringList before;
    QStringList after;
    /// A row whose name changes on the way.
    QString renamed;
    int removals;
    int moves;
    int inserts;
    int changes;
    bool relaidOut;
    bool reset;
};
class ConversationRowModelApply : public ::testing::TestWithParam<ApplyCase> {};

// The rows shown are brought to the new ones by the changes between them, and
// a row the view holds on to (its current row) goes where its conversation goes.
TEST_P(ConversationRowModelApply, ChangesOnlyWhatDiffersAndFollowsEachRow)
{
    ConversationRowModel model;
    (void)model.apply(rowsOf(GetParam().before));
    ASSERT_EQ(idsOf(model), GetParam().before);
    const QString followedId = GetParam().before.at(1);
    const QPersistentModelIndex followed(model.index(1));

    QList<ConversationRowData> next = rowsOf(GetParam().after);
    for (ConversationRowData &row : next) {
        if (row.conversation.id == GetParam().renamed)
            row.conversation.name = u"Renamed"_s;
    }
    // The spies start after the first apply, so the signals of filling the model are not counted.
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // apply answers true when it worked by changes and false when it fell back to a reset.
    EXPECT_EQ(model.apply(next), !GetParam().reset);

    EXPECT_EQ(idsOf(model), GetParam().after);
    // Whole rows are compared here, not ids alone, so a renamed row left with its old name fails.
    for (int i = 0; i < model.rowCount(); ++i)
        EXPECT_EQ(model.row(i), next.at(i)) << "row " << i;
    EXPECT_EQ(removals.size(), GetParam().removals);
    EXPECT_EQ(moves.size(), GetParam().moves);
    EXPECT_EQ(inserts.size(), GetParam().inserts);
    EXPECT_EQ(changes.size(), GetParam().changes);
    EXPECT_EQ(layouts.size(), GetParam().relaidOut ? 1 : 0);
    EXPECT_EQ(resets.size(), GetParam().reset ? 1 : 0);
    // A reset drops persistent indexes and a removed row has nothing left to follow, so the check
    // runs only where the followed id is still shown; the emptied case skips it for that reason.
    if (!GetParam().reset && GetParam().after.contains(followedId)) {
        ASSERT_TRUE(followed.isValid());
        EXPECT_EQ(model.row(followed.row()).conversation.id, followedId);
    }
}

// In runs_removed_and_inserted a and the pair c, d leave as two runs, and x, y and z come as two.
// In moves_removals_and_inserts_at_once c, d go as one run, leaving a b e f; moving f to the front
// and then b ahead of a gives f b a e in two moves, n is one insert and the renamed e one repaint.
// Reversing 40 rows is expected as one layoutChanged in place of single moves.
INSTANTIATE_TEST_SUITE_P(
    Changes, ConversationRowModelApply,
    ::testing::Values(ApplyCase{"the_same_rows",
                                {u"a"_s, u"b"_s, u"c"_s},
                                {u"a"_s, u"b"_s, u"c"_s},
                                {},
                                0,
                                0,
                                0,
                                0,
                                false,
                                false},
                      ApplyCase{"one_renamed",
                                {u"a"_s, u"b"_s, u"c"_s},
                                {u"a"_s, u"b"_s, u"c"_s},
                                u"c"_s,
                                0,
                                0,
                                0,
                                1,
                                false,
                                false},
                      ApplyCase{"one_up_to_the_top",
                                {u"a"_s, u"b"_s, u"c"_s, u"d"_s},
                                {u"d"_s, u"a"_s, u"b"_s, u"c"_s},
                                {},
                                0,
                                1,
                                0,
                                0,
                                false,
                                false},
                      ApplyCase{"one_down_and_renamed",
                                {u"a"_s, u"b"_s, u"c"_s, u"d"_s},
                                {u"b"_s, u"c"_s, u"a"_s, u"d"_s},
                                u"a"_s,
                                0,
                                1,
                                0,
                                1,
                                false,
                                false},
                      ApplyCase{"runs_removed_and_inserted",
                                {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s},
                                {u"x"_s, u"y"_s, u"b"_s, u"e"_s, u"z"_s},
                                {},
                                2,
                                0,
                                2,
                                0,
                                false,
                                false},
                      ApplyCase{"moves_removals_and_inserts_at_once",
                                {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s},
                                {u"f"_s, u"b"_s, u"n"_s, u"a"_s, u"e"_s},
                                u"e"_s,
                                1,
                                2,
                                1,
                                1,
                                false,
                                false},
                      ApplyCase{"everything_reordered",
                                countingIds(40),
                                reversed(countingIds(40)),
                                {},
                                0,
                                0,
                                0,
                                0,
                                true,
                                false},
                      ApplyCase{"emptied", {u"a"_s, u"b"_s}, {}, {}, 1, 0, 0, 0, false, false},
                      ApplyCase{"a_repeated_id_resets",
                                {u"a"_s, u"b"_s},
                                {u"a"_s, u"b"_s, u"a"_s},
                                {},
                                0,
                                0,
                                0,
                                0,
                                false,
                                true}),
    CaseName{});

TEST(ConversationRowModel, SingleRowChangesKeepTheBuzzCountAndTheHeldRow)
{
    ConversationRowModel model;
    (void)model.apply(rowsOf({u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    const QPersistentModelIndex held(model.index(1));
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    // The row is copied, changed and set back, since setRow replaces a whole row. The second call
    // passes an equal row and must stay silent.
    ConversationRowData buzzing = model.row(3);
    buzzing.buzzing = true;
    model.setRow(3, buzzing);
    model.setRow(3, buzzing);
    EXPECT_EQ(changes.size(), 1) << "an equal row changes nothing";
    EXPECT_EQ(model.buzzingCount(), 1);

    model.moveRow(3, 0);
    EXPECT_EQ(idsOf(model), (QStringList{u"d"_s, u"a"_s, u"b"_s, u"c"_s}));
    // The target is the row's final position: d goes from 0 to 2 and ends at index 2, behind a and
    // b. Qt's own beginMoveRows counts the destination before the row is taken out, so it would be
    // 3 for the same move.
    model.moveRow(0, 2);
    EXPECT_EQ(idsOf(model), (QStringList{u"a"_s, u"b"_s, u"d"_s, u"c"_s}));
    model.insertRow(0, rowNamed(u"n"_s));
    // The held row was 1 at first, 2 after the first move, 1 after the second and 2 after the
    // insert, and showed b throughout.
    EXPECT_EQ(model.row(held.row()).conversation.id, u"b"_s);
    EXPECT_EQ(model.find(u"b"_s), held.row());
    EXPECT_EQ(model.find(u"n"_s), 0);
    model.setRow(4, rowNamed(u"m"_s));
    EXPECT_EQ(model.find(u"c"_s), -1) << "the row now shows another conversation";
    EXPECT_EQ(model.find(u"m"_s), 4);
    model.setRow(4, rowNamed(u"c"_s));
    model.removeRow(3);
    EXPECT_EQ(idsOf(model), (QStringList{u"n"_s, u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(model.buzzingCount(), 0) << "the buzzing row went";
    model.removeRow(held.row());
    EXPECT_FALSE(held.isValid());
    EXPECT_EQ(model.find(u"b"_s), -1);
}

} // namespace
} // namespace tavrin::test
