/*
 * Checks the lookup that decides whether the caret stands in a mention being typed, and the match
 * of a candidate against the typed query. Each table row gives a text and a caret, and both
 * mentionQueryAt and findMentionTrigger are asked about it, so the two cannot drift apart. The
 * last test covers matching by name or e-mail.
 */
#include "utils/mention/mention_trigger.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct TriggerCase {
    const char *name;
    QString text;
    int caret;
    std::optional<MentionQuery> typed;
};

class MentionTriggerTest : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(MentionTriggerTest, FindsTheTriggerAndQueryBeforeTheCaret)
{
    const TriggerCase &c = GetParam();
    EXPECT_EQ(mentionQueryAt(c.text, c.caret, u'@'), c.typed);
    // The trigger index must be the one inside the query result, and both must be absent together.
    EXPECT_EQ(findMentionTrigger(c.text, c.caret, u'@'),
              c.typed ? std::optional<int>(c.typed->trigger) : std::nullopt);
}

// Positions count UTF-16 units from 0. In "hi\n@jo" the @ is at 3 and caret 6 is the end, giving
// the query "jo"; in "@jonas" caret 3 cuts the query to "jo". A caret of 9 in a text of 3 acts
// like the end.
INSTANTIATE_TEST_SUITE_P(
    Triggers, MentionTriggerTest,
    ::testing::Values(TriggerCase{"alone_at_start", u"@"_s, 1, MentionQuery{0, u""_s}},
                      TriggerCase{"after_line_break", u"hi\n@jo"_s, 6, MentionQuery{3, u"jo"_s}},
                      TriggerCase{"after_paragraph_separator", u"hi\u2029@jo"_s, 6,
                                  MentionQuery{3, u"jo"_s}},
                      TriggerCase{"caret_inside_query", u"@jonas"_s, 3, MentionQuery{0, u"jo"_s}},
                      TriggerCase{"caret_past_the_end", u"@jo"_s, 9, MentionQuery{0, u"jo"_s}},
                      TriggerCase{"space_closes", u"@jo "_s, 4, std::nullopt},
                      TriggerCase{"inside_an_address", u"x@Annco.com"_s, 11, std::nullopt},
                      TriggerCase{"hash_in_query", u"@abc#"_s, 5, MentionQuery{0, u"abc#"_s}},
                      TriggerCase{"caret_before_trigger", u"a @jo"_s, 2, std::nullopt},
                      TriggerCase{"no_trigger", u"hello"_s, 5, std::nullopt}),
    test::CaseName{});

TEST(MentionCandidateMatch, NameOrEmailHoldsTheQueryInAnyCase)
{
    EXPECT_TRUE(mentionCandidateMatches(u"Ann Lee"_s, u""_s, u""_s));
    EXPECT_TRUE(mentionCandidateMatches(u"Ann Lee"_s, u""_s, u"lEE"_s));
    EXPECT_TRUE(mentionCandidateMatches(u"Ann"_s, u"ann@Co.example"_s, u"co.ex"_s));
    // A member without an e-mail is found by name only.
    EXPECT_FALSE(mentionCandidateMatches(u"Ann"_s, u""_s, u"co"_s));
}

} // namespace
} // namespace tavrin
