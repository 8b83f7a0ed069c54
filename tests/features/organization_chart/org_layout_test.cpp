/*
 * Checks the chart layout, which turns a flat list of departments into card positions, connecting
 * lines, a total size and a list of ids it could not place. A table covers small shapes and broken
 * parent links with exact coordinates, and the larger tests check the same arithmetic on three
 * levels, on a broad tree and on a very deep chain. The expected numbers rest on cards of 300 by
 * 138, gaps of 36 across and 64 down, and a margin of 48, so a change to one of these shifts
 * nearly every value here.
 */
#include "features/organization_chart/domain/org_layout.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// One department by id and parent; its list position orders it.
struct LayoutRow {
    QString id;
    std::optional<QString> parent;
};

// The list keeps the order of the rows, and createdAt repeats it as 0, 1, 2 and so on in
// milliseconds. Siblings are expected from left to right in that order.
QList<Department> departmentsOf(const QList<LayoutRow> &rows)
{
    QList<Department> list;
    qint64 position = 0;
    for (const LayoutRow &row : rows) {
        Department department;
        department.id = row.id;
        department.name = u"Dept "_s + row.id;
        department.parentId = row.parent;
        department.createdAt = QDateTime::fromMSecsSinceEpoch(position++, Qt::UTC);
        list.append(department);
    }
    return list;
}

struct LayoutCase {
    const char *name;
    QList<LayoutRow> rows;
    // Top left corners by id. Neighbours are 300 + 36 = 336 apart, levels 138 + 64 = 202 apart, so
    // a second card starts at 384 and a second row at 250.
    QHash<QString, QPointF> positions;
    // Includes the margin on both sides: one card gives 48 + 300 + 48 = 396 by 48 + 138 + 48 =
    // 234. An empty list gives 0 by 0, with no margin.
    QSizeF size;
    // From the bottom centre of the parent to the top centre of the child. A parent at (216, 48)
    // starts its lines at 216 + 150 = 366 and 48 + 138 = 186. The order of the list is compared
    // too.
    QList<OrgEdge> edges;
    // Ids that no root leads to, in list order. A repeated id that was placed once does not appear
    // here.
    QStringList unplaced;
};

class OrgLayoutPlan : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(OrgLayoutPlan, FinishesWithTheExpectedPlan)
{
    const LayoutCase &c = GetParam();
    const OrgLayout layout = computeOrgLayout(departmentsOf(c.rows));
    EXPECT_EQ(layout.positions, c.positions);
    EXPECT_EQ(layout.size, c.size);
    EXPECT_EQ(layout.edges, c.edges);
    EXPECT_EQ(layout.unplaced, c.unplaced);
}

// With two children the row spans 300 + 36 + 300 = 636, and the parent is centred over it at 48 +
// (636 - 300) / 2 = 216. Roots stand side by side as siblings do, without lines. A department
// whose parent is missing is left off together with its own children, and so are cycles, since the
// walk starts from departments without a parent.
INSTANTIATE_TEST_SUITE_P(
    Departments, OrgLayoutPlan,
    ::testing::Values(
        LayoutCase{"empty", {}, {}, QSizeF(0, 0), {}, {}},
        LayoutCase{"one_department",
                   {{u"a"_s, {}}},
                   {{u"a"_s, QPointF(48, 48)}},
                   QSizeF(396, 234),
                   {},
                   {}},
        LayoutCase{"two_roots",
                   {{u"a"_s, {}}, {u"b"_s, {}}},
                   {{u"a"_s, QPointF(48, 48)}, {u"b"_s, QPointF(384, 48)}},
                   QSizeF(732, 234),
                   {},
                   {}},
        LayoutCase{
            "parent_over_two_children",
            {{u"p"_s, {}}, {u"c1"_s, u"p"_s}, {u"c2"_s, u"p"_s}},
            {{u"p"_s, QPointF(216, 48)}, {u"c1"_s, QPointF(48, 250)}, {u"c2"_s, QPointF(384, 250)}},
            QSizeF(732, 436),
            {OrgEdge{QPointF(366, 186), QPointF(198, 250)},
             OrgEdge{QPointF(366, 186), QPointF(534, 250)}},
            {}},
        LayoutCase{"single_child_straight_below",
                   {{u"p"_s, {}}, {u"c"_s, u"p"_s}},
                   {{u"p"_s, QPointF(48, 48)}, {u"c"_s, QPointF(48, 250)}},
                   QSizeF(396, 436),
                   {OrgEdge{QPointF(198, 186), QPointF(198, 250)}},
                   {}},
        LayoutCase{
            "service_order_kept",
            {{u"p"_s, {}}, {u"c2"_s, u"p"_s}, {u"c1"_s, u"p"_s}},
            {{u"p"_s, QPointF(216, 48)}, {u"c2"_s, QPointF(48, 250)}, {u"c1"_s, QPointF(384, 250)}},
            QSizeF(732, 436),
            {OrgEdge{QPointF(366, 186), QPointF(198, 250)},
             OrgEdge{QPointF(366, 186), QPointF(534, 250)}},
            {}},
        LayoutCase{"missing_parent_leaves_the_subtree_off",
                   {{u"a"_s, {}}, {u"o"_s, u"gone"_s}, {u"oc"_s, u"o"_s}},
                   {{u"a"_s, QPointF(48, 48)}},
                   QSizeF(396, 234),
                   {},
                   {u"o"_s, u"oc"_s}},
        LayoutCase{"cycle_without_root_is_left_off",
                   {{u"a"_s, {}}, {u"x"_s, u"y"_s}, {u"y"_s, u"x"_s}},
                   {{u"a"_s, QPointF(48, 48)}},
                   QSizeF(396, 234),
                   {},
                   {u"x"_s, u"y"_s}},
        LayoutCase{"own_parent_is_left_off",
                   {{u"a"_s, {}}, {u"s"_s, u"s"_s}},
                   {{u"a"_s, QPointF(48, 48)}},
                   QSizeF(396, 234),
                   {},
                   {u"s"_s}},
        // The root's id also names its grandchild: reached twice, placed once.
        LayoutCase{"duplicate_id_below_itself",
                   {{u"r"_s, {}}, {u"c"_s, u"r"_s}, {u"r"_s, u"c"_s}},
                   {{u"r"_s, QPointF(48, 48)}, {u"c"_s, QPointF(48, 250)}},
                   QSizeF(396, 436),
                   {OrgEdge{QPointF(198, 186), QPointF(198, 250)}},
                   {}},
        LayoutCase{"duplicate_roots",
                   {{u"r"_s, {}}, {u"r"_s, {}}},
                   {{u"r"_s, QPointF(48, 48)}},
                   QSizeF(396, 234),
                   {},
                   {}}),
    test::CaseName{});

TEST(OrgLayoutPlanSize, ThreeLevelsCentreEachParentOverItsSubtree)
{
    // p has children a (with a1, a2) and b; a spans 636, b 300.
    const OrgLayout layout = computeOrgLayout(departmentsOf(
        {{u"p"_s, {}}, {u"a"_s, u"p"_s}, {u"b"_s, u"p"_s}, {u"a1"_s, u"a"_s}, {u"a2"_s, u"a"_s}}));
    // Third row: 48 + 2 * 202 = 452.
    EXPECT_EQ(layout.positions.value(u"a1"_s), QPointF(48, 452));
    EXPECT_EQ(layout.positions.value(u"a2"_s), QPointF(384, 452));
    EXPECT_EQ(layout.positions.value(u"a"_s), QPointF(216, 250));
    // b starts after the whole span of a, not after a's card: 48 + 636 + 36 = 720.
    EXPECT_EQ(layout.positions.value(u"b"_s), QPointF(720, 250));
    // p is centred over 636 + 36 + 300 = 972, so it stands at 48 + (972 - 300) / 2 = 384, which is
    // not above the middle of either child.
    EXPECT_EQ(layout.positions.value(u"p"_s), QPointF(384, 48));
    EXPECT_EQ(layout.size, QSizeF(1068, 638));
    EXPECT_EQ(layout.edges.size(), 4);
}

// A broad tree and a deep chain under one root: every department placed once,
// siblings side by side, the chain straight down. (bench/org_layout times it.)
TEST(OrgLayoutPlanSize, ABroadTreeAndADeepChainAreLaidOutWhole)
{
    QList<LayoutRow> rows{{u"root"_s, {}}};
    for (int i = 0; i < 1000; ++i)
        rows.append({u"b"_s + QString::number(i), u"root"_s});
    QString previous = u"root"_s;
    // The chain's first link hangs on the root, as its 1001st child, and each later one on the
    // link before it.
    for (int i = 0; i < 999; ++i) {
        const QString id = u"d"_s + QString::number(i);
        rows.append({id, previous});
        previous = id;
    }
    const QList<Department> departments = departmentsOf(rows);
    ASSERT_EQ(departments.size(), 2000);
    const OrgLayout layout = computeOrgLayout(departments);
    EXPECT_EQ(layout.positions.size(), 2000);
    // One line for each department but the root.
    EXPECT_EQ(layout.edges.size(), 1999);
    EXPECT_TRUE(layout.unplaced.isEmpty());
    // The 1001 children span 1001 * 300 + 1000 * 36 = 336300, so the root stands at 48 + (336300 -
    // 300) / 2 = 168048.
    EXPECT_EQ(layout.positions.value(u"root"_s), QPointF(168048, 48));
    EXPECT_EQ(layout.positions.value(u"b999"_s), QPointF(335712, 250));
    EXPECT_EQ(layout.positions.value(u"d0"_s), QPointF(336048, 250));
    // The chain's last link is 999 levels below the root, at 48 + 999 * 202 = 201846. Its x is
    // that of d0, since a single child stands straight below its parent.
    EXPECT_EQ(layout.positions.value(u"d998"_s), QPointF(336048, 201846));
    EXPECT_EQ(layout.size, QSizeF(336396, 202032));
}

// Far deeper than a call stack holds: a walk that recursed per level would
// overflow here; the layout keeps its own stack.
TEST(OrgLayoutPlanSize, AChainOfAHundredThousandLevelsFinishes)
{
    QList<LayoutRow> rows{{u"c0"_s, {}}};
    for (int i = 1; i < 100000; ++i)
        rows.append({u"c"_s + QString::number(i), u"c"_s + QString::number(i - 1)});
    const OrgLayout layout = computeOrgLayout(departmentsOf(rows));
    EXPECT_EQ(layout.positions.size(), 100000);
    EXPECT_EQ(layout.edges.size(), 99999);
    // Level 99999 starts at 48 + 99999 * 202 = 20199846, still an exact whole number in a double.
    // The width stays that of one card.
    EXPECT_EQ(layout.positions.value(u"c99999"_s), QPointF(48, 20199846));
    EXPECT_EQ(layout.size, QSizeF(396, 20200032));
}

} // namespace
} // namespace tavrin
