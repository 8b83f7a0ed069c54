/*
 * Checks how department records are read from JSON and how the flat list they form is walked as a
 * tree. Reading goes in two steps: fromJson() takes the fields and throws on a wrong type it does
 * not tolerate, then toEntity() adds the record's position in the list, kept as milliseconds in
 * createdAt. The tree functions take that flat list and follow parent ids, so the tests feed them
 * cycles and missing parents as well as sound trees.
 */
#include "features/organization_chart/domain/department.h"
#include "features/organization_chart/domain/organization_tree.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "support/case_name.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Text that does not parse gives an empty object, not an error, so a typing slip in a case would
// show up as a record full of defaults.
QJsonObject departmentJson(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The input and what should come out of it. An empty parentId means top level, and an empty color
// means none was given; a record without a status is expected to read as "active".
struct ReadCase {
    const char *name;
    const char *json;
    std::optional<QString> parentId;
    int memberCount;
    QStringList memberIds;
    bool shareReports;
    std::optional<QString> color;
    QString status;
};

class DepartmentRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DepartmentRead, ReadsTolerantlyWhereAllowed)
{
    const ReadCase &c = GetParam();
    // The 3 is an arbitrary list position. It has to come back as createdAt, three milliseconds
    // after the epoch, whatever the JSON holds.
    const Department department = DepartmentModel::fromJson(departmentJson(c.json)).toEntity(3);
    EXPECT_EQ(department.parentId, c.parentId);
    EXPECT_EQ(department.memberCount, c.memberCount);
    EXPECT_EQ(department.memberIds, c.memberIds);
    EXPECT_EQ(department.membersShareReports, c.shareReports);
    EXPECT_EQ(department.color, c.color);
    EXPECT_EQ(department.status, c.status);
    EXPECT_EQ(department.createdAt.toMSecsSinceEpoch(), 3);
}

// The last parent id is the direct one: ["r","p"] gives p. Numbers among ids become text, so 7
// gives "7", but a bare string in place of the array gives no parent. Without member_count the
// count is that of the member objects: three objects and a stray 5 give 3. Given member_ids supply
// the ids but not the count, so [12,"x"] beside one member gives two ids and a count of 1. A count
// of 7.9 is cut to 7. The flag accepts "TrUe", "1" and 2, but not "yes".
INSTANTIATE_TEST_SUITE_P(
    Records, DepartmentRead,
    ::testing::Values(
        ReadCase{"two_parents_last_is_direct",
                 R"({"id":"d","parent_ids":["r","p"]})",
                 u"p"_s,
                 0,
                 {},
                 false,
                 {},
                 u"active"_s},
        ReadCase{"numeric_parent",
                 R"({"id":"d","parent_ids":[7]})",
                 u"7"_s,
                 0,
                 {},
                 false,
                 {},
                 u"active"_s},
        ReadCase{"parent_ids_not_array",
                 R"({"id":"d","parent_ids":"p"})",
                 {},
                 0,
                 {},
                 false,
                 {},
                 u"active"_s},
        ReadCase{"count_from_members",
                 R"({"members":[{"id":"a"},{"id":"b"},{"id":"c"},5]})",
                 {},
                 3,
                 {u"a"_s, u"b"_s, u"c"_s},
                 false,
                 {},
                 u"active"_s},
        ReadCase{"fractional_count", R"({"member_count":7.9})", {}, 7, {}, false, {}, u"active"_s},
        ReadCase{"numeric_member_ids",
                 R"({"member_ids":[12,"x"],"members":[{"id":"a"}]})",
                 {},
                 1,
                 {u"12"_s, u"x"_s},
                 false,
                 {},
                 u"active"_s},
        ReadCase{"flag_text_true",
                 R"({"members_share_reports":"TrUe"})",
                 {},
                 0,
                 {},
                 true,
                 {},
                 u"active"_s},
        ReadCase{
            "flag_text_one", R"({"members_share_reports":"1"})", {}, 0, {}, true, {}, u"active"_s},
        ReadCase{"flag_number", R"({"members_share_reports":2})", {}, 0, {}, true, {}, u"active"_s},
        ReadCase{"flag_zero", R"({"members_share_reports":0})", {}, 0, {}, false, {}, u"active"_s},
        ReadCase{"flag_other_text",
                 R"({"members_share_reports":"yes"})",
                 {},
                 0,
                 {},
                 false,
                 {},
                 u"active"_s},
        ReadCase{"empty_color",
                 R"({"color":"","status":"archived"})",
                 {},
                 0,
                 {},
                 false,
                 {},
                 u"archived"_s},
        ReadCase{
            "color_kept", R"({"color":"#2437E0"})", {}, 0, {}, false, u"#2437E0"_s, u"active"_s}),
    test::CaseName{});

// Records that must fail as a whole, with no default put in place of the bad field.
struct RefusedCase {
    const char *name;
    const char *json;
};

class DepartmentRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(DepartmentRefused, WronglyTypedFieldFailsTheRecord)
{
    // The exception has to come from fromJson() itself, before toEntity() is reached.
    EXPECT_THROW((void)DepartmentModel::fromJson(departmentJson(GetParam().json)),
                 DepartmentJsonError);
}

// These mark the limits of the tolerance above: a numeric id is refused although a numeric parent
// id is converted, and a count given as text is refused although a fractional one is cut. A bad
// name in one member fails the whole department.
INSTANTIATE_TEST_SUITE_P(Records, DepartmentRefused,
                         ::testing::Values(RefusedCase{"numeric_id", R"({"id":5})"},
                                           RefusedCase{"text_count", R"({"member_count":"3"})"},
                                           RefusedCase{"numeric_color", R"({"color":255})"},
                                           RefusedCase{"member_numeric_name",
                                                       R"({"members":[{"id":"a","name":1}]})"}),
                         test::CaseName{});

// At most two words count, and runs of spaces separate words without adding empty ones: "  sales
// and   marketing  " gives S and A, and the third word is not used. An empty name gives a question
// mark.
TEST(DepartmentInitials, FollowTheWordsOfTheName)
{
    EXPECT_EQ(departmentInitials(u"human resources"_s), u"HR"_s);
    EXPECT_EQ(departmentInitials(u"finance"_s), u"F"_s);
    EXPECT_EQ(departmentInitials(QString()), u"?"_s);
    EXPECT_EQ(departmentInitials(u"  sales   and   marketing  "_s), u"SA"_s);
}

// An empty profile text has to become no value, so that code testing for a photo does not find an
// empty one.
TEST(DepartmentMemberRead, EmptyPhotoIsNone)
{
    const Department department =
        DepartmentModel::fromJson(
            departmentJson(R"({"members":[{"id":"a","name":"A","initials":"A","profile":""}]})"))
            .toEntity(0);
    ASSERT_EQ(department.members.size(), 1);
    EXPECT_EQ(department.members[0].profile, std::nullopt);
}

// The name is the id with an N before it, so a result made of names cannot be mistaken for one
// made of ids. The position becomes createdAt, as toEntity() does it.
Department treeRow(const QString &id, std::optional<QString> parent, qint64 position)
{
    Department department;
    department.id = id;
    department.name = u"N"_s + id;
    department.parentId = std::move(parent);
    department.createdAt = QDateTime::fromMSecsSinceEpoch(position);
    return department;
}

TEST(OrganizationTree, WalksFinishOnCyclesAndCountEachDepartmentOnce)
{
    // a has b and c; c has d, e, f: five below a.
    const QList<Department> tree{treeRow(u"a"_s, {}, 0),     treeRow(u"b"_s, u"a"_s, 1),
                                 treeRow(u"c"_s, u"a"_s, 2), treeRow(u"d"_s, u"c"_s, 3),
                                 treeRow(u"e"_s, u"c"_s, 4), treeRow(u"f"_s, u"c"_s, 5)};
    EXPECT_EQ(organization_tree::descendantCount(tree, u"a"_s), 5);
    EXPECT_EQ(organization_tree::descendantCount(tree, u"b"_s), 0);
    // The names run from the top down and include the starting department.
    EXPECT_EQ(organization_tree::namesUpFrom(tree, u"d"_s),
              (QStringList{u"Na"_s, u"Nc"_s, u"Nd"_s}));

    // x and y name each other; z is its own parent.
    const QList<Department> cyclic{treeRow(u"x"_s, u"y"_s, 0), treeRow(u"y"_s, u"x"_s, 1),
                                   treeRow(u"z"_s, u"z"_s, 2)};
    // From x the walk counts y, then meets x again and stops, giving 1. The start is never its own
    // descendant, so z, listed as its own child, gives 0.
    EXPECT_EQ(organization_tree::descendantCount(cyclic, u"x"_s), 1);
    EXPECT_EQ(organization_tree::descendantCount(cyclic, u"z"_s), 0);
    // Going up from x finds y and then x again, which ends the climb; turned top down, that reads
    // y, x.
    EXPECT_EQ(organization_tree::namesUpFrom(cyclic, u"x"_s), (QStringList{u"Ny"_s, u"Nx"_s}));
    EXPECT_EQ(organization_tree::namesUpFrom(cyclic, u"z"_s), QStringList{u"Nz"_s});

    // A missing ancestor: only the names below it.
    const QList<Department> broken{treeRow(u"p"_s, u"gone"_s, 0), treeRow(u"q"_s, u"p"_s, 1)};
    EXPECT_EQ(organization_tree::namesUpFrom(broken, u"q"_s), (QStringList{u"Np"_s, u"Nq"_s}));
}

// zeta stands before alpha by position, 2 against 5, so sorting by name or id would fail here. The
// list order and createdAt agree in this data.
TEST(OrganizationTree, ChildrenComeInTheServicesOrder)
{
    const QList<Department> tree{treeRow(u"p"_s, {}, 0), treeRow(u"zeta"_s, u"p"_s, 2),
                                 treeRow(u"alpha"_s, u"p"_s, 5)};
    const QList<Department> children = organization_tree::childrenOf(tree, u"p"_s);
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children[0].id, u"zeta"_s);
    EXPECT_EQ(children[1].id, u"alpha"_s);
}

} // namespace
} // namespace tavrin
