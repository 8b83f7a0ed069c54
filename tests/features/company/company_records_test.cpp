/*
 * Checks how a company record is read from JSON, written back, copied and compared. A table feeds
 * one small JSON object per row to the reader and compares a handful of fields, which pins down
 * which spellings of numbers, flags and dates count and which are dropped without losing the
 * record. Two single tests then cover the role that makes the whole record unreadable, the round
 * trip through JSON, and the copy and equality rules.
 */
#include "features/auth/domain/company.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct CompanyReadCase {
    const char *name;
    const char *json;
    std::optional<QString> id;
    // Empty when the count is absent or cannot be read; a bad count does not reject the record.
    std::optional<qint64> memberCount;
    bool canCancelRegistration;
    bool hasCreatedAt;
};

class CompanyTolerantRead : public ::testing::TestWithParam<CompanyReadCase> {};

TEST_P(CompanyTolerantRead, ReadsEachFieldByItsRule)
{
    const CompanyReadCase &c = GetParam();
    // Malformed JSON text would give an empty object here, and the id comparison would then fail,
    // since every row expects an id.
    const std::optional<Company> company =
        Company::fromJson(QJsonDocument::fromJson(QByteArray(c.json)).object());
    ASSERT_TRUE(company.has_value());
    EXPECT_EQ(company->id, c.id);
    EXPECT_EQ(company->memberCount, c.memberCount);
    EXPECT_EQ(company->canCancelRegistration, c.canCancelRegistration);
    EXPECT_EQ(company->createdAt.has_value(), c.hasCreatedAt);
    // No row mentions a vendor, so this is the value the field takes when its key is absent.
    EXPECT_FALSE(company->isVendorCompany);
}

// Numbers: 15 and "15" both read as 15, while "15.0", "n/a" and "" leave the count empty. Flags:
// true, 1 and the text "true" count as set, but "1", "True" and 0 do not. An unreadable date
// leaves createdAt empty, and a null role is accepted.
INSTANTIATE_TEST_SUITE_P(
    Company, CompanyTolerantRead,
    ::testing::Values(
        CompanyReadCase{"numeric_id", R"({"id": 7, "name": "Seven"})", u"7"_s, {}, false, false},
        CompanyReadCase{"count_text", R"({"id": "1", "member_count": "15"})", u"1"_s, 15, false,
                        false},
        CompanyReadCase{"count_number", R"({"id": "1", "member_count": 15})", u"1"_s, 15, false,
                        false},
        CompanyReadCase{"count_decimal_text",
                        R"({"id": "1", "member_count": "15.0"})",
                        u"1"_s,
                        {},
                        false,
                        false},
        CompanyReadCase{
            "count_words", R"({"id": "1", "member_count": "n/a"})", u"1"_s, {}, false, false},
        CompanyReadCase{
            "count_empty", R"({"id": "1", "member_count": ""})", u"1"_s, {}, false, false},
        CompanyReadCase{"flag_number_one",
                        R"({"id": "1", "can_cancel_registration": 1})",
                        u"1"_s,
                        {},
                        true,
                        false},
        CompanyReadCase{"flag_text_one",
                        R"({"id": "1", "can_cancel_registration": "1"})",
                        u"1"_s,
                        {},
                        false,
                        false},
        CompanyReadCase{"flag_text_true",
                        R"({"id": "1", "can_cancel_registration": "true"})",
                        u"1"_s,
                        {},
                        true,
                        false},
        CompanyReadCase{"flag_text_True",
                        R"({"id": "1", "can_cancel_registration": "True"})",
                        u"1"_s,
                        {},
                        false,
                        false},
        CompanyReadCase{
            "flag_zero", R"({"id": "1", "can_cancel_registration": 0})", u"1"_s, {}, false, false},
        CompanyReadCase{"flag_bool",
                        R"({"id": "1", "can_cancel_registration": true})",
                        u"1"_s,
                        {},
                        true,
                        false},
        CompanyReadCase{"date_utc",
                        R"({"id": "1", "created_at": "2024-03-04T05:06:07Z"})",
                        u"1"_s,
                        {},
                        false,
                        true},
        CompanyReadCase{
            "date_words", R"({"id": "1", "created_at": "yesterday"})", u"1"_s, {}, false, false},
        CompanyReadCase{"date_empty", R"({"id": "1", "created_at": ""})", u"1"_s, {}, false, false},
        CompanyReadCase{"null_role", R"({"id": "1", "role": null})", u"1"_s, {}, false, false}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(CompanyRecord, RejectsAnUnreadableRoleAndRoundTripsEveryKey)
{
    // A role given as text rejects the whole record, and so does one non-text entry, the 2, among
    // its permissions. The null role in the table above passes: absent and malformed are kept
    // apart.
    EXPECT_FALSE(Company::fromJson(QJsonObject{{u"id"_s, u"1"_s}, {u"role"_s, u"owner"_s}}));
    EXPECT_FALSE(Company::fromJson(
        QJsonDocument::fromJson(R"({"id": "1", "role": {"permissions": ["a", 2]}})").object()));
    const std::optional<Company> read = Company::fromJson(
        QJsonDocument::fromJson(R"({"id": 9, "name": "N", "member_count": 3, "role": {},
                                    "is_wazo_configured": true, "updated_at": "2024-01-01T00:00:00Z"})")
            .object());
    ASSERT_TRUE(read && read->role);
    EXPECT_FALSE(read->role->systemType.has_value()) << "an empty role object has every field null";
    const QJsonObject json = read->toJson();
    // Six keys were read and eighteen are written, so a field without a value still has its key.
    EXPECT_EQ(json.size(), 18);
    EXPECT_TRUE(json.value(u"email"_s).isNull()) << "absent values are written as null";
    const std::optional<Company> again = Company::fromJson(json);
    ASSERT_TRUE(again.has_value());
    // Compared as JSON because equality of two companies looks at the id alone and would miss a
    // lost field.
    EXPECT_EQ(again->toJson(), json);
}

TEST(CompanyRecord, CopyWithNeverClearsAndEqualityLooksAtTheIdOnly)
{
    Company company;
    company.id = u"4"_s;
    company.name = u"Old"_s;
    company.profile = u"https://logo"_s;
    // No field is set, and an unset field means leave it as it is, so a copy cannot be used to
    // empty a field.
    CompanyChanges keep;
    EXPECT_EQ(company.copyWith(keep).name, std::optional<QString>(u"Old"_s));
    CompanyChanges rename;
    rename.name = u"New"_s;
    const Company renamed = company.copyWith(rename);
    EXPECT_EQ(renamed.name, std::optional<QString>(u"New"_s));
    EXPECT_EQ(renamed.profile, company.profile);
    EXPECT_EQ(renamed, company) << "same id, different name";
    Company other;
    other.id = u"5"_s;
    // The same name as the first company, so only the id can make the two differ.
    other.name = u"Old"_s;
    EXPECT_NE(other, company);
}

} // namespace
} // namespace tavrin
