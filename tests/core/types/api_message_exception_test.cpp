/*
 * Checks which messages count as a denied permission, and that the exception gives its text back
 * unchanged. Each table row goes through the static classifier and through an exception built from
 * the same message, so the two answers cannot drift apart.
 */
#include "core/types/api_message_exception.h"

#include "support/case_name.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct DeniedCase {
    const char *name;
    QString message;
    bool denied;
};

class DeniedMessage : public ::testing::TestWithParam<DeniedCase> {};

TEST_P(DeniedMessage, Classifies)
{
    EXPECT_EQ(ApiMessageException::isDeniedMessage(GetParam().message), GetParam().denied);
    EXPECT_EQ(ApiMessageException(GetParam().message).isPermissionDenied(), GetParam().denied);
}

// Matching is case-sensitive and starts at the first character. The texts permission_denied and
// unauthorized may be followed by more, but forbidden must be the whole message, so
// forbidden_action is not a denial.
INSTANTIATE_TEST_SUITE_P(
    Messages, DeniedMessage,
    ::testing::Values(DeniedCase{"permission_denied", u"permission_denied"_s, true},
                      DeniedCase{"permission_denied_prefix", u"permission_denied_for_ticket"_s,
                                 true},
                      DeniedCase{"unauthorized", u"unauthorized"_s, true},
                      DeniedCase{"unauthorized_prefix", u"unauthorized access"_s, true},
                      DeniedCase{"forbidden", u"forbidden"_s, true},
                      DeniedCase{"forbidden_capitalised", u"Forbidden"_s, false},
                      DeniedCase{"forbidden_followed", u"forbidden_action"_s, false},
                      DeniedCase{"permission_capitalised", u"Permission_denied"_s, false},
                      DeniedCase{"inside_text", u"error: unauthorized"_s, false},
                      DeniedCase{"empty", QString(), false}),
    test::CaseName{});

TEST(ApiMessageException, CarriesTheMessageAsWhat)
{
    const ApiMessageException error = ApiMessageException::fromFailure(Failure{u"ခွင့်မရှိ"_s});
    EXPECT_EQ(error.message(), u"ခွင့်မရှိ"_s);
    // what() yields plain bytes, so text outside ASCII comes back intact only if it was stored as
    // UTF-8.
    EXPECT_EQ(QString::fromUtf8(error.what()), u"ခွင့်မရှိ"_s);
    try {
        throw error;
    } catch (const std::exception &caught) {
        // Throwing copies the exception, so the text must survive the copy and be reachable
        // through the base class.
        EXPECT_STREQ(caught.what(), error.what());
    }
}

} // namespace
} // namespace tavrin
