/*
 * Checks how text holding mention tokens, @[name](id) for a user and #[name](id) for a keyword, is
 * split into segments and turned back into readable text. One table runs texts through
 * parseMentions and compares the whole segment list, order included. A second table sends each
 * text through both stripMentionTokens and displayMentionText, which differ in what they do with
 * the @ of a user. The last test calls rewriteCutMentionName directly, with texts that end inside
 * a token's name.
 */
#include "utils/mention/mention_tokens.h"

#include "support/case_name.h"
#include "utils/utils_test_printers.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

MentionSegment plain(const QString &text)
{
    return MentionSegment::plain(text);
}

MentionSegment user(const QString &name, const QString &id)
{
    return MentionSegment::mention(MentionKind::User, name, id);
}

MentionSegment keyword(const QString &name, const QString &id)
{
    return MentionSegment::mention(MentionKind::Keyword, name, id);
}

struct ParseCase {
    const char *name;
    QString text;
    // Segments in text order. Text that holds no complete or cut token comes back as one plain
    // segment, not as an empty list.
    QList<MentionSegment> expected;
};

class ParseMentions : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseMentions, SplitsIntoSegments)
{
    EXPECT_EQ(parseMentions(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, ParseMentions,
    ::testing::Values(
        ParseCase{"empty", u""_s, {}},
        ParseCase{"no_tokens", u"just text"_s, {plain(u"just text"_s)}},
        ParseCase{"person_and_keyword",
                  u"Hello @[Ann Lee](8f21) and #[budget](k-17)!"_s,
                  {plain(u"Hello "_s), user(u"Ann Lee"_s, u"8f21"_s), plain(u" and "_s),
                   keyword(u"budget"_s, u"k-17"_s), plain(u"!"_s)}},
        ParseCase{
            "adjacent_tokens", u"@[A](1)@[B](2)"_s, {user(u"A"_s, u"1"_s), user(u"B"_s, u"2"_s)}},
        ParseCase{"escaped_name",
                  uR"(#[A\](x\) \\](7) ok)"_s,
                  {keyword(uR"(A](x) \)"_s, u"7"_s), plain(u" ok"_s)}},
        // Tokens written before names were escaped: a backslash before
        // anything else stays, and full-width brackets are plain characters.
        ParseCase{"older_unescaped_backslash", uR"(@[a\b](1))"_s, {user(uR"(a\b)"_s, u"1"_s)}},
        ParseCase{"older_full_width_brackets",
                  u"@[Ann \uFF3BSales\uFF3D](17)"_s,
                  {user(u"Ann \uFF3BSales\uFF3D"_s, u"17"_s)}},
        ParseCase{"cut_in_id", u"ping @[Ann](8f"_s, {plain(u"ping "_s), user(u"Ann"_s, u"8f"_s)}},
        ParseCase{"cut_at_id_start", u"ping @[Ann]("_s, {plain(u"ping "_s), user(u"Ann"_s, u""_s)}},
        ParseCase{
            "cut_id_runs_to_end", u"@[Ann](8f and more"_s, {user(u"Ann"_s, u"8f and more"_s)}},
        ParseCase{"cut_id_keeps_final_line_feed", u"@[Ann](8f\n"_s, {user(u"Ann"_s, u"8f\n"_s)}},
        ParseCase{"complete_id_with_spaces",
                  u"@[Ann](8f and more) ok"_s,
                  {user(u"Ann"_s, u"8f and more"_s), plain(u" ok"_s)}},
        ParseCase{"only_tail_after_last_token_is_searched",
                  u"@[A](1) x @[B](2"_s,
                  {user(u"A"_s, u"1"_s), plain(u" x "_s), user(u"B"_s, u"2"_s)}},
        ParseCase{"empty_name_is_plain", u"@[](7)"_s, {plain(u"@[](7)"_s)}},
        ParseCase{"empty_id_is_plain", u"@[Ann]()"_s, {plain(u"@[Ann]()"_s)}},
        ParseCase{"cut_in_name_drops_user_sigil", u"see @[An"_s, {plain(u"see An"_s)}},
        ParseCase{"cut_in_name_keeps_keyword_sigil", u"see #[bud"_s, {plain(u"see #bud"_s)}},
        ParseCase{
            "cut_rewrite_applies_to_last_bracket", u"x @[a] y @[b"_s, {plain(u"x @[a] y b"_s)}},
        ParseCase{"name_stops_at_first_closing_bracket",
                  u"@[Ann [sales]](5)"_s,
                  {plain(u"@[Ann [sales]](5)"_s)}},
        ParseCase{"name_may_hold_opening_bracket",
                  u"@[Ann [sales](5)"_s,
                  {user(u"Ann [sales"_s, u"5"_s)}},
        ParseCase{"name_may_span_lines",
                  u"hi @[Ann\nLee](9)"_s,
                  {plain(u"hi "_s), user(u"Ann\nLee"_s, u"9"_s)}}),
    tavrin::test::CaseName{});

struct ReadableCase {
    const char *name;
    QString text;
    QString stripped;
    // Differs from `stripped` in the user sigil alone: stripping leaves "@Ann Lee", display leaves
    // "Ann Lee". A keyword keeps its # in both.
    QString displayed;
};

class ReadableMentions : public ::testing::TestWithParam<ReadableCase> {};

TEST_P(ReadableMentions, StripAndDisplay)
{
    EXPECT_EQ(stripMentionTokens(GetParam().text), GetParam().stripped);
    EXPECT_EQ(displayMentionText(GetParam().text), GetParam().displayed);
}

// Text that does not form a token must come through both functions unchanged, brackets included.
// With "x @[a] y @[b" just the last open bracket is treated as a cut name, so "@[a]" stays as
// typed.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ReadableMentions,
    ::testing::Values(
        ReadableCase{"empty", u""_s, u""_s, u""_s},
        ReadableCase{"person", u"@[Ann Lee](8f21)"_s, u"@Ann Lee"_s, u"Ann Lee"_s},
        ReadableCase{"keyword", u"#[budget](k-17)"_s, u"#budget"_s, u"#budget"_s},
        ReadableCase{"person_cut_in_name", u"see @[An"_s, u"see @An"_s, u"see An"_s},
        ReadableCase{"keyword_cut_in_name", u"see #[bud"_s, u"see #bud"_s, u"see #bud"_s},
        ReadableCase{"sentence", u"Hello @[Ann Lee](8f21) and #[budget](k-17)!"_s,
                     u"Hello @Ann Lee and #budget!"_s, u"Hello Ann Lee and #budget!"_s},
        ReadableCase{"not_tokens_unchanged", u"@[](7) @[Ann]()"_s, u"@[](7) @[Ann]()"_s,
                     u"@[](7) @[Ann]()"_s},
        ReadableCase{"last_open_bracket_only", u"x @[a] y @[b"_s, u"x @[a] y @b"_s,
                     u"x @[a] y b"_s},
        ReadableCase{"no_sigil_left_alone", u"[a](b) plain"_s, u"[a](b) plain"_s,
                     u"[a](b) plain"_s}),
    tavrin::test::CaseName{});

// The flag decides about the @ alone; the opening bracket goes either way. "hi @[Jo" becomes "hi
// @Jo" with true and "hi Jo" with false, and the space before the token survives even when no name
// follows it.
TEST(RewriteCutMentionName, KeepsUserSigilOnlyWhenAsked)
{
    EXPECT_EQ(rewriteCutMentionName(u"hi @[Jo"_s, true), u"hi @Jo"_s);
    EXPECT_EQ(rewriteCutMentionName(u"hi @[Jo"_s, false), u"hi Jo"_s);
    EXPECT_EQ(rewriteCutMentionName(u"hi @["_s, false), u"hi "_s);
    EXPECT_EQ(rewriteCutMentionName(u"no token"_s, false), u"no token"_s);
}

} // namespace
} // namespace tavrin
