/*
 * Pins how Quill delta JSON, backend Markdown and loose strings turn into readable text, outlines,
 * colours and word counts. Most checks are tables: a row goes through a one-call test body, and
 * its result must equal the row's expected value. The three delta readers differ in how they treat
 * bad input: deltaToPlainText hands it back untouched, deltaPreviewText salvages what it can from
 * a cut-off string, and deltaToOutlineText turns to the preview when the JSON is broken. The
 * parser and colour tests then check the rules for operations and highlights directly. The tests
 * share no mutable state, so they can run in any order.
 */
#include "utils/rich_text/delta_text.h"
#include "utils/rich_text/markdown_utils.h"
#include "utils/rich_text/quill_colors.h"
#include "utils/rich_text/quill_delta_parser.h"
#include "utils/rich_text/string_utils.h"

#include "support/case_name.h"
#include "utils/utils_test_printers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Shared by the delta suites and the code fence suite. A row whose expected value repeats its text
// says that the input must come back unchanged, which is how the fallbacks are pinned.
struct TextViewCase {
    // GoogleTest allows only letters, digits and underscores in the name of a parameterized test,
    // and two rows of one table may not share a name.
    const char *name;
    QString text;
    QString expected;
};

class DeltaToPlainText : public ::testing::TestWithParam<TextViewCase> {};

TEST_P(DeltaToPlainText, MatchesExpected)
{
    EXPECT_EQ(deltaToPlainText(GetParam().text), GetParam().expected);
}

// Conversion is all or nothing: one element without an insert, as in the retain row, returns the
// whole input. In the first row "Hi " and "there\n" are joined, the image adds nothing, and the
// final line feed is trimmed, giving "Hi there". Only the right end is trimmed, so leading spaces
// inside an insert survive. A space before the opening bracket is enough to make the input count
// as plain text, although JSON itself would allow it.
INSTANTIATE_TEST_SUITE_P(
    Bodies, DeltaToPlainText,
    ::testing::Values(
        TextViewCase{"inserts_joined_embed_skipped",
                     uR"([{"insert":"Hi "},{"insert":{"image":"a.png"}},{"insert":"there\n"}])"_s,
                     u"Hi there"_s},
        TextViewCase{"plain_text_unchanged", u"hello"_s, u"hello"_s},
        TextViewCase{"array_of_numbers_unchanged", u"[1,2]"_s, u"[1,2]"_s},
        TextViewCase{"leading_space_unchanged", uR"( [{"insert":"Hi\n"}])"_s,
                     uR"( [{"insert":"Hi\n"}])"_s},
        TextViewCase{"broken_json_unchanged", uR"([{"insert":"Hi)"_s, uR"([{"insert":"Hi)"_s},
        TextViewCase{"element_without_insert_unchanged", uR"([{"insert":"a"},{"retain":1}])"_s,
                     uR"([{"insert":"a"},{"retain":1}])"_s},
        TextViewCase{"right_end_only_trimmed", uR"([{"insert":"  two words \n\n"}])"_s,
                     u"  two words"_s}),
    tavrin::test::CaseName{});

// A mention is a marker, a bracketed name and an id in parentheses; the marker and the name stay
// and the id goes, so "@[Ann](7)" reads "@Ann". The second check shows that tokens are also read
// in text that is not a delta.
TEST(DeltaToReadableText, ReadsMentionTokens)
{
    EXPECT_EQ(deltaToReadableText(uR"([{"insert":"Ask @[Ann](7) about #[tax](k1)\n"}])"_s),
              u"Ask @Ann about #tax"_s);
    EXPECT_EQ(deltaToReadableText(u"plain @[Bo](2)"_s), u"plain @Bo"_s);
}

class DeltaPreviewText : public ::testing::TestWithParam<TextViewCase> {};

TEST_P(DeltaPreviewText, MatchesExpected)
{
    EXPECT_EQ(deltaPreviewText(GetParam().text), GetParam().expected);
}

// The preview must cope with JSON cut at any point. An insert whose closing quote arrived is used,
// so a cut inside the second key still gives "Hello\nworld", while a cut inside the first string
// leaves nothing to use and returns the input. "\x" is no JSON escape, so that literal is kept as
// written instead of being lost. An insert of only "\n" trims to nothing, and the input comes back
// in place of an empty preview.
INSTANTIATE_TEST_SUITE_P(
    Bodies, DeltaPreviewText,
    ::testing::Values(
        TextViewCase{"plain_text_unchanged", u"hello"_s, u"hello"_s},
        TextViewCase{"valid_delta",
                     uR"([{"insert":"Hi "},{"insert":{"image":"x"}},{"insert":"there\n"}])"_s,
                     u"Hi there"_s},
        TextViewCase{"non_operation_elements_tolerated", uR"([1,{"insert":"ok"},"x"])"_s, u"ok"_s},
        TextViewCase{"cut_inside_first_string", uR"([{"insert":"Hel)"_s, uR"([{"insert":"Hel)"_s},
        TextViewCase{"cut_inside_second_key", uR"([{"insert":"Hello\nworld"},{"ins)"_s,
                     u"Hello\nworld"_s},
        TextViewCase{"escaped_quote_and_unicode", uR"([{"insert" : "say \"hi\" \u00e9"},{)"_s,
                     u"say \"hi\" é"_s},
        TextViewCase{"undecodable_literal_kept_raw", uR"([{"insert":"bad \x escape"},)"_s,
                     uR"(bad \x escape)"_s},
        TextViewCase{"only_empty_inserts_gives_input", uR"([{"insert":"\n"}])"_s,
                     uR"([{"insert":"\n"}])"_s}),
    tavrin::test::CaseName{});

// The functions under test take a string, and QJsonDocument writes UTF-8 bytes, hence the
// conversion.
QString opsText(const QJsonArray &ops)
{
    return QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
}

// Builds one insert operation. Without a list the attributes key is left out altogether, which the
// normalizeOps test relies on when it compares whole operations. The text can be part of a line or
// span several.
QJsonObject line(const QString &text, const std::optional<QString> &list = std::nullopt)
{
    QJsonObject op{{u"insert"_s, text}};
    if (list)
        op.insert(u"attributes"_s, QJsonObject{{u"list"_s, *list}});
    return op;
}

// "Plan\nA" closes Plan as a plain line and leaves A open; the ordered line feed after it closes A
// as item 1. B becomes 2, the bullet x takes no number, and C goes on with 3. The line feed that
// starts "\nD" closes an empty line, which is dropped from the output but still resets the count,
// so D is 1 again.
TEST(DeltaToOutlineText, NumbersOrderedRunsAcrossBulletsAndResetsOnPlainOrEmptyLines)
{
    // Each list line is its text followed by the line feed that carries the list attribute.
    const QJsonArray ops{
        line(u"Plan\nA"_s), line(u"\n"_s, u"ordered"_s), line(u"B"_s), line(u"\n"_s, u"ordered"_s),
        line(u"x"_s),       line(u"\n"_s, u"bullet"_s),  line(u"C"_s), line(u"\n"_s, u"ordered"_s),
        line(u"\nD"_s),     line(u"\n"_s, u"ordered"_s),
    };
    EXPECT_EQ(deltaToOutlineText(opsText(ops)), u"Plan\n1. A\n2. B\n• x\n3. C\n1. D"_s);
}

// The line feed inside "note\nB" carries no list attribute, so note ends the first run and B
// starts a new one at 1.
TEST(DeltaToOutlineText, PlainLineResetsNumbering)
{
    const QJsonArray ops{line(u"A"_s), line(u"\n"_s, u"ordered"_s), line(u"note\nB"_s),
                         line(u"\n"_s, u"ordered"_s)};
    EXPECT_EQ(deltaToOutlineText(opsText(ops)), u"1. A\nnote\n1. B"_s);
}

class DeltaToOutlineTextFallbacks : public ::testing::TestWithParam<TextViewCase> {};

TEST_P(DeltaToOutlineTextFallbacks, MatchesExpected)
{
    EXPECT_EQ(deltaToOutlineText(GetParam().text), GetParam().expected);
}

// Broken JSON takes the preview path, but an array that parses without being a delta is returned
// as it is. Attributes given as a string instead of a map are ignored, so "a" gets no bullet. In
// the last row each line is trimmed at both ends and the two blank lines vanish, leaving
// "one\ntwo".
INSTANTIATE_TEST_SUITE_P(
    Bodies, DeltaToOutlineTextFallbacks,
    ::testing::Values(TextViewCase{"plain_text_unchanged", u"hello"_s, u"hello"_s},
                      TextViewCase{"broken_json_goes_to_preview",
                                   uR"([{"insert":"Hi\nthere"},{"in)"_s, u"Hi\nthere"_s},
                      TextViewCase{"array_but_not_delta_unchanged", u"[1,2]"_s, u"[1,2]"_s},
                      TextViewCase{"attributes_not_a_map_ignored",
                                   uR"([{"insert":"a"},{"insert":"\n","attributes":"bullet"}])"_s,
                                   u"a"_s},
                      TextViewCase{"lines_trimmed_and_blank_dropped",
                                   uR"([{"insert":"  one \n\n   \n two\n"}])"_s, u"one\ntwo"_s}),
    tavrin::test::CaseName{});

// tryDecodeOps asks only for a JSON array, whatever its elements are. tryDecodeDelta is stricter
// and also refuses an empty array and elements that are not insert operations.
TEST(QuillDeltaParser, DecodesOnlyArraysOfOperations)
{
    EXPECT_EQ(QuillDeltaParser::tryDecodeOps(std::nullopt), std::nullopt);
    EXPECT_EQ(QuillDeltaParser::tryDecodeOps(u"   "_s), std::nullopt);
    EXPECT_EQ(QuillDeltaParser::tryDecodeOps(uR"({"insert":"a"})"_s), std::nullopt);
    EXPECT_EQ(QuillDeltaParser::tryDecodeOps(u"[1,"_s), std::nullopt);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(QuillDeltaParser::tryDecodeOps(u"[1,2]"_s), (QJsonArray{1, 2}));
    EXPECT_EQ(QuillDeltaParser::tryDecodeDelta(u"[1,2]"_s), std::nullopt);
    EXPECT_EQ(QuillDeltaParser::tryDecodeDelta(u"[]"_s), std::nullopt);
    // An embed is an object, not a string, yet it counts as an insert, so a delta holding just an
    // image is accepted.
    EXPECT_TRUE(QuillDeltaParser::tryDecodeDelta(uR"([{"insert":{"image":"x"}}])"_s).has_value());
    // A single operation without an insert disqualifies the whole array, even after a valid one.
    EXPECT_FALSE(QuillDeltaParser::isDeltaOps(
        QJsonArray{QJsonObject{{u"insert"_s, u"a"_s}}, QJsonObject{}}));
}

// The terminator is added as an operation of its own and never merged into the last insert, so
// "ok" stays "ok" and is followed by "\n". It is needed after an embed, after text that does not
// end in a line feed, and in an empty array; text that already ends in one is left alone, so
// normalizing does not pile up blank lines.
TEST(QuillDeltaParser, NormalizeOpsEndsWithLineFeed)
{
    const QJsonObject terminator{{u"insert"_s, u"\n"_s}};
    const QJsonArray endsInEmbed{line(u"a"_s),
                                 QJsonObject{{u"insert"_s, QJsonObject{{u"image"_s, u"x"_s}}}}};
    QJsonArray withTerminator = endsInEmbed;
    withTerminator.append(terminator);
    EXPECT_EQ(QuillDeltaParser::normalizeOps(endsInEmbed), withTerminator);

    const QJsonArray endsInLine{line(u"ok\n"_s)};
    EXPECT_EQ(QuillDeltaParser::normalizeOps(endsInLine), endsInLine);
    EXPECT_EQ(QuillDeltaParser::normalizeOps(QJsonArray{}), QJsonArray{terminator});
    const QJsonArray endsWithoutLineFeed{line(u"ok"_s)};
    EXPECT_EQ(QuillDeltaParser::normalizeOps(endsWithoutLineFeed),
              (QJsonArray{line(u"ok"_s), terminator}));
}

// Both optionals carry meaning: no text stands for an absent attribute, and no expected colour
// means that the text must be refused.
struct HexColourCase {
    const char *name;
    std::optional<QString> text;
    std::optional<QColor> expected;
};

class QuillColorFromHex : public ::testing::TestWithParam<HexColourCase> {};

TEST_P(QuillColorFromHex, MatchesExpected)
{
    const auto &text = GetParam().text;
    // The absent row has to reach the function as nullopt, not as an empty string, so it gets its
    // own branch. The view only borrows the row's string, which outlives the call.
    const auto colour =
        text ? quillColorFromHex(QStringView(*text)) : quillColorFromHex(std::nullopt);
    // ASSERT stops here on a mismatch, so the expected colour below is read only when it exists.
    ASSERT_EQ(colour.has_value(), GetParam().expected.has_value());
    if (colour) {
        // Comparing rgba() looks at the four 8-bit channels alone, while QColor's own equality
        // also takes in the colour spec and 16-bit components.
        EXPECT_EQ(colour->rgba(), GetParam().expected->rgba());
    }
}

// Eight digits are read with alpha first: "#803366CC" has alpha 0x80 and the colour 3366CC, while
// six digits give alpha 0xFF. "#+366cc" has the right length, but its sign is no hex digit, so
// checking the length alone would not be enough.
INSTANTIATE_TEST_SUITE_P(Colours, QuillColorFromHex,
                         ::testing::Values(HexColourCase{"six_digits_opaque", u"#3366cc"_s,
                                                         QColor::fromRgba(0xFF3366CC)},
                                           HexColourCase{"eight_digits_alpha_first", u"#803366CC"_s,
                                                         QColor::fromRgba(0x803366CC)},
                                           HexColourCase{"missing_hash", u"3366cc"_s, std::nullopt},
                                           HexColourCase{"three_digits", u"#36c"_s, std::nullopt},
                                           HexColourCase{"not_hex", u"#3366cg"_s, std::nullopt},
                                           HexColourCase{"signed_digits", u"#+366cc"_s,
                                                         std::nullopt},
                                           HexColourCase{"absent", std::nullopt, std::nullopt}),
                         tavrin::test::CaseName{});

// Dark backgrounds get white text and light ones black. Mid grey 0x80 still counts as dark, which
// pins the side of the threshold it falls on.
TEST(QuillContrast, PicksLegibleTextColour)
{
    EXPECT_EQ(quillContrastOn(QColor::fromRgb(0x00, 0x00, 0x80)), QColor(Qt::white));
    EXPECT_EQ(quillContrastOn(QColor::fromRgb(0xFF, 0xFF, 0x00)), QColor(Qt::black));
    EXPECT_EQ(quillContrastOn(QColor(Qt::white)), QColor(Qt::black));
    EXPECT_EQ(quillContrastOn(QColor::fromRgb(0x80, 0x80, 0x80)), QColor(Qt::white));

    // A foreground is set only for the key "background" with a readable hex string. The same
    // yellow under "color", the word "yellow" and the number 3 each give a format without
    // properties, so merging it changes nothing.
    const auto onNavy = quillHighlightContrastStyle(u"background", QJsonValue(u"#000080"_s));
    EXPECT_EQ(onNavy.foreground().color(), QColor(Qt::white));
    const auto onYellow = quillHighlightContrastStyle(u"background", QJsonValue(u"#FFFF00"_s));
    EXPECT_EQ(onYellow.foreground().color(), QColor(Qt::black));
    EXPECT_TRUE(
        quillHighlightContrastStyle(u"color", QJsonValue(u"#FFFF00"_s)).properties().isEmpty());
    EXPECT_TRUE(
        quillHighlightContrastStyle(u"background", QJsonValue(u"yellow"_s)).properties().isEmpty());
    EXPECT_TRUE(quillHighlightContrastStyle(u"background", QJsonValue(3)).properties().isEmpty());
}

class StripEnclosingCodeFence : public ::testing::TestWithParam<TextViewCase> {};

TEST_P(StripEnclosingCodeFence, MatchesExpected)
{
    EXPECT_EQ(MarkdownUtils::stripEnclosingCodeFence(GetParam().text), GetParam().expected);
}

// The fence is removed only when it wraps the whole text; in the row with two blocks the first
// fence closes early, so nothing is stripped. Without a closing fence the opening line still goes
// and the rest is kept with its trailing spaces, since more may be streaming in. A first line
// without a line end stays whole, because its info string may be incomplete.
INSTANTIATE_TEST_SUITE_P(
    Markdown, StripEnclosingCodeFence,
    ::testing::Values(
        TextViewCase{"closed_block_with_info_string", u"```markdown\n# Title\n\nBody\n```\n"_s,
                     u"# Title\n\nBody"_s},
        TextViewCase{"leading_space_and_crlf", u"  ```md\r\nText\r\n```"_s, u"Text"_s},
        TextViewCase{"second_block_after_first_unchanged",
                     u"```\nA\n```\nmiddle\n```js\nB\n```\ntail"_s,
                     u"```\nA\n```\nmiddle\n```js\nB\n```\ntail"_s},
        TextViewCase{"not_starting_with_fence_unchanged", u"Intro\n```\ncode\n```"_s,
                     u"Intro\n```\ncode\n```"_s},
        TextViewCase{"still_streaming_keeps_rest", u"```markdown\n# Title\nPartial  "_s,
                     u"# Title\nPartial  "_s},
        TextViewCase{"fence_without_line_end_unchanged", u"```markdown"_s, u"```markdown"_s}),
    tavrin::test::CaseName{});

// Only %26 and %23 are decoded. Leaving %25 alone matters: decoding it would turn "%2523" into
// "%23", which a further pass would read as "#".
TEST(MarkdownUtils, DecodesOnlyHashAndAmpersand)
{
    EXPECT_EQ(MarkdownUtils::decodeBackendEscapes(u"Q%26A %23 1"_s), u"Q&A # 1"_s);
    EXPECT_EQ(MarkdownUtils::decodeBackendEscapes(u"100%25 %2523 %20"_s), u"100%25 %2523 %20"_s);
}

struct WordCountCase {
    const char *name;
    QString text;
    int expected;
};

class WordCount : public ::testing::TestWithParam<WordCountCase> {};

TEST_P(WordCount, MatchesExpected)
{
    EXPECT_EQ(StringUtils::wordCount(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Words, WordCount,
    ::testing::Values(WordCountCase{"empty", u""_s, 0},
                      WordCountCase{"spaces_and_line_feeds", u"  \n \n "_s, 0},
                      WordCountCase{"mixed_white_space", u" one  two\tthree "_s, 3},
                      WordCountCase{"unicode_spaces", u"a\u00a0b\u2003c\u3000d"_s, 4},
                      WordCountCase{"burmese_words", u"မင်္ဂလာပါ ခင်ဗျာ"_s, 2},
                      WordCountCase{"punctuation_is_part_of_a_word", u"hello, world!"_s, 2}),
    tavrin::test::CaseName{});

} // namespace
} // namespace tavrin
