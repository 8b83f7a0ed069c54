/*
 * Checks the plain values of the roles feature with no service and no widgets: who may start a
 * personal chat with whom, how a key leads to its built-in type and tier, and what the JSON
 * readers accept or refuse. Most suites are tables, where a named row carries both the input and
 * the expected outcome through one parameterised test. The record readers answer a refusal with an
 * empty optional, whereas SystemRoleType::fromJson throws. Role details and options put up with
 * null texts but not with wrong types; list rows and the permission catalogue also insist on
 * certain fields being there.
 */
#include "features/roles/domain/permission_group.h"
#include "features/roles/domain/role_detail.h"
#include "features/roles/domain/role_list_item.h"
#include "features/roles/domain/role_option.h"
#include "shared/menus/system_role_type.h"
#include "support/case_name.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The position in this array is the index used by RankPair and by both axes of the matrix, so the
// order may only change together with the matrix. It is not the tier: contractor sits at index 5
// but shares tier 4 with staff, and entry sits at index 6 with tier 5.
const char *const kRankKeys[] = {"owner", "bod",        "management", "supervisor",
                                 "staff", "contractor", "entry"};

// Row: own type; column: the other's type, in the order of kRankKeys.
const char *const kPersonalChatMatrix[] = {
    "TTTTTTT", // owner
    "FTTTTTT", // bod
    "FFTTTTT", // management
    "FFFTTTT", // supervisor
    "FFFFFFT", // staff
    "FFFFFFT", // contractor
    "FFFFFFF", // entry
};

// Both members are indexes into kRankKeys, from 0 to 6, not the tiers that rankOf returns.
struct RankPair {
    int own;
    int other;
};

// Turns the pair into a readable case name, so {3, 4} becomes supervisor_to_staff. GoogleTest
// wants names that are unique in the suite and made of letters, digits and underscores, which
// these keys give.
std::string rankPairName(const ::testing::TestParamInfo<RankPair> &info)
{
    return std::string(kRankKeys[info.param.own]) + "_to_" + kRankKeys[info.param.other];
}

class PersonalChatRule : public ::testing::TestWithParam<RankPair> {};

// Each pair is asked three times: as written, with the own key in upper case, and with just the
// first letter of the other key raised. All three must give the same answer.
TEST_P(PersonalChatRule, FollowsTheTierTableInAnyLetterCase)
{
    const RankPair pair = GetParam();
    // The row is a C string, so the second index picks one letter. {4, 6} reads the last letter of
    // FFFFFFT and expects true; {4, 5} reads an F, so staff may not start a chat with contractor
    // although both share a tier.
    const bool expected = kPersonalChatMatrix[pair.own][pair.other] == 'T';
    const QString own = QString::fromLatin1(kRankKeys[pair.own]);
    const QString other = QString::fromLatin1(kRankKeys[pair.other]);
    EXPECT_EQ(SystemRoleType::canStartPersonalChat(own, other), expected);
    EXPECT_EQ(SystemRoleType::canStartPersonalChat(own.toUpper(), other), expected);
    QString mixed = other;
    // Index 0 exists because no key in kRankKeys is empty.
    mixed[0] = mixed[0].toUpper();
    EXPECT_EQ(SystemRoleType::canStartPersonalChat(own, mixed), expected);
}

// Gives all 49 ordered pairs, the diagonal included. A pair and its reverse are separate cases,
// since the rule has a direction: owner may write to entry, but entry may not write to owner.
std::vector<RankPair> allRankPairs()
{
    std::vector<RankPair> pairs;
    // The bound 7 has to match the length of kRankKeys and of the matrix rows. A smaller one would
    // leave pairs untested, a larger one would read past the arrays.
    for (int own = 0; own < 7; ++own) {
        for (int other = 0; other < 7; ++other)
            pairs.push_back({own, other});
    }
    return pairs;
}

INSTANTIATE_TEST_SUITE_P(AllPairs, PersonalChatRule, ::testing::ValuesIn(allRankPairs()),
                         rankPairName);

// A case where at least one side has no tier. Absent and empty are kept apart because the rule
// takes optionals.
struct UnrankedCase {
    const char *name;
    std::optional<QString> own;
    std::optional<QString> other;
};

class PersonalChatUnranked : public ::testing::TestWithParam<UnrankedCase> {};

TEST_P(PersonalChatUnranked, IsRefused)
{
    EXPECT_FALSE(SystemRoleType::canStartPersonalChat(GetParam().own, GetParam().other));
}

// Where one side is valid, it is the most permissive choice: owner may write to every type, and
// entry can be reached from every type but itself. The refusal can therefore only come from the
// side without a tier.
INSTANTIATE_TEST_SUITE_P(Keys, PersonalChatUnranked,
                         ::testing::Values(UnrankedCase{"own_none", std::nullopt, u"entry"_s},
                                           UnrankedCase{"other_none", u"owner"_s, std::nullopt},
                                           UnrankedCase{"both_none", std::nullopt, std::nullopt},
                                           UnrankedCase{"own_empty", u""_s, u"entry"_s},
                                           UnrankedCase{"other_empty", u"owner"_s, u""_s},
                                           UnrankedCase{"own_unknown", u"admin"_s, u"entry"_s},
                                           UnrankedCase{"other_unknown", u"owner"_s, u"admin"_s},
                                           UnrankedCase{"padded_key", u" owner"_s, u"entry"_s}),
                         test::CaseName{});

// An absent typeKey or rank means that the lookup is expected to find nothing.
struct KeyCase {
    const char *name;
    std::optional<QString> key;
    std::optional<QString> typeKey; ///< the built-in found, by key
    std::optional<int> rank;
};

class SystemRoleLookup : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SystemRoleLookup, FindsTypeAndTier)
{
    const KeyCase &c = GetParam();
    const std::optional<SystemRoleType> type = SystemRoleType::fromKey(c.key);
    // Wrapping the key gives both branches the type std::optional<QString>, as a bare QString and
    // nullopt have no common type. A miss then compares equal to an absent typeKey without
    // touching an empty optional.
    EXPECT_EQ(type ? std::optional(type->key) : std::nullopt, c.typeKey);
    EXPECT_EQ(SystemRoleType::rankOf(c.key), c.rank);
}

// The hits cover the seven built-ins and expect the lower-case key whatever the case of the input.
// Staff and contractor both give 4, so the tiers run from 0 to 5.
INSTANTIATE_TEST_SUITE_P(
    Keys, SystemRoleLookup,
    ::testing::Values(KeyCase{"owner_display_name", u"Owner"_s, u"owner"_s, 0},
                      KeyCase{"bod_upper", u"BOD"_s, u"bod"_s, 1},
                      KeyCase{"management_mixed", u"MaNaGeMeNt"_s, u"management"_s, 2},
                      KeyCase{"supervisor", u"supervisor"_s, u"supervisor"_s, 3},
                      KeyCase{"staff", u"staff"_s, u"staff"_s, 4},
                      KeyCase{"contractor_shares_tier", u"contractor"_s, u"contractor"_s, 4},
                      KeyCase{"entry", u"entry"_s, u"entry"_s, 5},
                      KeyCase{"none", std::nullopt, std::nullopt, std::nullopt},
                      KeyCase{"empty", u""_s, std::nullopt, std::nullopt},
                      KeyCase{"admin", u"admin"_s, std::nullopt, std::nullopt}),
    test::CaseName{});

// Equality goes by key, so a value read with the name Boss still equals the built-in owner type.
TEST(SystemRoleTypeValue, EqualsByKeyAndReadsStrictly)
{
    const SystemRoleType read =
        SystemRoleType::fromJson(QJsonObject{{u"name"_s, u"Boss"_s}, {u"key"_s, u"owner"_s}});
    EXPECT_EQ(read, *SystemRoleType::fromKey(u"owner"_s));
    // A missing key is no error and leaves the key empty, while a key that is a number throws.
    EXPECT_EQ(SystemRoleType::fromJson(QJsonObject{}).key, QString());
    EXPECT_THROW((void)SystemRoleType::fromJson(QJsonObject{{u"key"_s, 3}}), std::runtime_error);
    EXPECT_EQ(read.toString(), u"SystemType(name: Boss, key: owner)"_s);
}

// QJsonDocument::fromJson does not throw. Text that does not parse, or whose top level is no
// object, comes out as an empty object, so a typo in a case would reach the reader as {}.
QJsonObject objectOf(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(RoleDetailRecord, ReadsLenientlyAndComparesWithoutOrder)
{
    const std::optional<RoleDetail> empty = RoleDetail::fromJson(QJsonObject{});
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, (RoleDetail{u""_s, u""_s, u""_s, {}, std::nullopt}));

    const std::optional<RoleDetail> a = RoleDetail::fromJson(
        objectOf(R"({"id":"r1","name":"Owner","slug":"owner","permissions":["a","b"],)"
                 R"("system_type":"owner"})"));
    const std::optional<RoleDetail> b = RoleDetail::fromJson(
        objectOf(R"({"id":"r1","name":"Owner","slug":"owner","permissions":["b","a"],)"
                 R"("system_type":"owner"})"));
    ASSERT_TRUE(a && b);
    // The permissions count as a set here: a, b equals b, a, while the next line shows that
    // leaving one out makes the records differ.
    EXPECT_EQ(*a, *b);
    EXPECT_NE(*a, (RoleDetail{u"r1"_s, u"Owner"_s, u"owner"_s, {u"a"_s}, u"owner"_s}));
    // Both sides are optionals, so a failed second reading would show up here as well.
    EXPECT_EQ(RoleDetail::fromJson(a->toJson()), a);
    EXPECT_TRUE(a->toJson().contains(u"system_type"_s));
    // QJsonObject::value gives Undefined for a missing key, and isNull is false for that. The
    // check passes only when the key is written with an explicit null.
    EXPECT_TRUE(RoleDetail{}.toJson().value(u"system_type"_s).isNull());
}

// For the detail and catalogue readers json is a whole object; for RoleListReader it is a tail
// that is added to kListRow.
struct ReaderCase {
    const char *name;
    const char *json;
    bool reads;
};

class RoleDetailReader : public ::testing::TestWithParam<ReaderCase> {};
TEST_P(RoleDetailReader, FailsOnlyOnWrongTypes)
{
    EXPECT_EQ(RoleDetail::fromJson(objectOf(GetParam().json)).has_value(), GetParam().reads);
}
// One bad element spoils the record: permissions of "a" and 3 are refused instead of being read as
// "a" alone. Null, in contrast, is treated like an absent field.
INSTANTIATE_TEST_SUITE_P(
    Fields, RoleDetailReader,
    ::testing::Values(ReaderCase{"nulls", R"({"id":null,"permissions":null})", true},
                      ReaderCase{"numeric_id", R"({"id":7})", false},
                      ReaderCase{"permissions_not_list", R"({"permissions":"a"})", false},
                      ReaderCase{"permission_number", R"({"permissions":["a",3]})", false},
                      ReaderCase{"system_type_number", R"({"system_type":1})", false}),
    test::CaseName{});

// Left without its closing brace so that a case can add members. A tail is either empty or begins
// with a comma, and the test supplies the brace.
const char *const kListRow =
    R"({"id":"r1","name":"Owner","slug":"owner","company_id":"c1","permissions":["a"],)"
    R"("system_type":"owner","created_at":"2026-01-05T09:00:00.000Z",)"
    R"("updated_at":"2026-01-05T09:00:00.000Z")";

class RoleListReader : public ::testing::TestWithParam<ReaderCase> {};
TEST_P(RoleListReader, IsStrict)
{
    // A member repeated in the tail replaces the one in kListRow, because Qt's JSON parser keeps
    // the last value of a duplicate key. The created_at_bad row thus carries only the date
    // "yesterday".
    const std::string json = std::string(kListRow) + GetParam().json + "}";
    EXPECT_EQ(RoleListItem::fromJson(objectOf(json.c_str())).has_value(), GetParam().reads);
}
INSTANTIATE_TEST_SUITE_P(
    Fields, RoleListReader,
    ::testing::Values(ReaderCase{"complete", "", true},
                      ReaderCase{"deleted_at_null", R"(,"deleted_at":null)", true},
                      ReaderCase{"deleted_at_bad", R"(,"deleted_at":"soon")", false},
                      ReaderCase{"created_at_bad", R"(,"created_at":"yesterday")", false},
                      ReaderCase{"company_id_number", R"(,"company_id":5)", false}),
    test::CaseName{});

TEST(RoleListItemRecord, NeedsCreationDateAndKeepsNoDeletion)
{
    QJsonObject row = objectOf((std::string(kListRow) + ",\"deleted_at\":null}").c_str());
    const std::optional<RoleListItem> item = RoleListItem::fromJson(row);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->deletedAt.has_value());
    EXPECT_EQ(RoleListItem::fromJson(item->toJson()), item);
    // Taking the date out of a row that has just been read successfully leaves the missing date as
    // the only reason for the refusal.
    row.remove(u"created_at"_s);
    EXPECT_FALSE(RoleListItem::fromJson(row).has_value());
}

TEST(RoleOptionRecord, ReadsLenientTexts)
{
    // A null name becomes empty text, while the system type, absent from the JSON, stays nullopt.
    EXPECT_EQ(RoleOption::fromJson(objectOf(R"({"id":"r1","name":null})")),
              (RoleOption{u"r1"_s, u""_s, std::nullopt}));
    EXPECT_FALSE(RoleOption::fromJson(objectOf(R"({"name":4})")).has_value());
}

class PermissionCatalogueReader : public ::testing::TestWithParam<ReaderCase> {};
TEST_P(PermissionCatalogueReader, IsStrict)
{
    EXPECT_EQ(PermissionGroup::fromJson(objectOf(GetParam().json)).has_value(), GetParam().reads);
}
// A fault deep inside refuses the whole group, be it an item without a slug or a text in place of
// a flag. The complete case shows that a null flag and absent flags are accepted.
INSTANTIATE_TEST_SUITE_P(
    Fields, PermissionCatalogueReader,
    ::testing::Values(
        ReaderCase{"complete",
                   R"({"name":"G","sub_groups":[{"name":"S","permissions":[{"id":"1","name":"A",)"
                   R"("slug":"a","owner":true,"staff":null}]}]})",
                   true},
        ReaderCase{"no_sub_groups", R"({"name":"G"})", false},
        ReaderCase{"sub_group_not_object", R"({"name":"G","sub_groups":[3]})", false},
        ReaderCase{
            "item_without_slug",
            R"({"name":"G","sub_groups":[{"name":"S","permissions":[{"id":"1","name":"A"}]}]})",
            false},
        ReaderCase{"text_flag",
                   R"({"name":"G","sub_groups":[{"name":"S","permissions":[{"id":"1","name":"A",)"
                   R"("slug":"a","staff":"yes"}]}]})",
                   false}),
    test::CaseName{});

// Sub-groups S1 with a and b and S2 with c must come out flattened as a, b, c.
TEST(PermissionCatalogue, MissingFlagsAreOffAndWalkKeepsOrder)
{
    const std::optional<PermissionGroup> group = PermissionGroup::fromJson(objectOf(
        R"({"name":"G","sub_groups":[{"name":"S1","permissions":[{"id":"1","name":"A","slug":"a"},)"
        R"({"id":"2","name":"B","slug":"b","staff":true}]},)"
        R"({"name":"S2","permissions":[{"id":"3","name":"C","slug":"c","entry":true}]}]})"));
    ASSERT_TRUE(group);
    const QList<PermissionItem> items = group->allPermissions();
    // Asserted before the indexed reads below, which would go out of range on a shorter list.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].slug, u"a"_s);
    EXPECT_EQ(items[2].slug, u"c"_s);
    // The first item has no flags in its JSON, so it may not be a default for any built-in type.
    for (const SystemRoleType &type : SystemRoleType::builtIns())
        EXPECT_FALSE(items[0].isDefaultFor(type)) << type.key.toStdString();
    EXPECT_TRUE(items[1].isDefaultFor(SystemRoleType::fromKey(u"staff"_s)));
    // A type outside the built-ins has no flag of its own, so the item is no default for it even
    // though its staff flag is set.
    EXPECT_FALSE(items[1].isDefaultFor(SystemRoleType{u"Admin"_s, u"admin"_s}));
    EXPECT_EQ(PermissionGroup::fromJson(group->toJson()), group);
}

} // namespace
} // namespace tavrin
