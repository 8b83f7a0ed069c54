/*
 * Checks how Quill deltas travel between JSON, Delta values, editor documents and mention tokens.
 * Bodies are loaded into a QTextDocument, sometimes edited, and saved again, and the saved bytes
 * are compared with a canonical form. An untouched document may save from a delta kept at loading
 * while an edited one is read from its formats, so many tests save both ways and demand the same
 * result. The rest covers stored bodies that are no delta, ranges of a document, composing
 * changes, and turning mention tokens into embeds and back.
 */
#include "utils/rich_text/mention_embeds.h"
#include "utils/rich_text/quill_delta.h"
#include "utils/rich_text/quill_delta_parser.h"
#include "utils/rich_text/quill_loaded_delta.h"

#include "support/case_name.h"
#include "utils/mention/mention_tokens.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QJsonDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

QJsonArray arrayOf(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // Bad JSON is therefore reported and the caller goes on with an empty array.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    return document.array();
}

// What the document itself saves as: an edit taken back at once makes it
// forget the delta it was built from, so the save reads the formats.
QByteArray readBack(QTextDocument &document)
{
    // A new cursor stands at position 0, so the letter goes in and comes out at the very start and
    // the content ends up as it was.
    QTextCursor cursor(&document);
    cursor.insertText(u"x"_s);
    cursor.deletePreviousChar();
    // Guards the helper's purpose: if the kept delta survived, the save below could repeat it and
    // a comparison would say nothing about the formats. The document stays without it afterwards,
    // so callers take their untouched saves first.
    EXPECT_EQ(loadedDelta(document), nullptr);
    return QuillDeltaParser::documentJson(document);
}

// -- Round trip: a canonical body loads into a document and saves to the same bytes.

struct RoundTripCase {
    const char *name;
    // Compared byte for byte, so key order and spacing count. Attributes follow the writer's own
    // order, not the alphabet: "underline" comes before "link" and "list" before "indent".
    const char *canonical;
};

class DocumentRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(DocumentRoundTrip, SavesTheBytesItLoaded)
{
    const QByteArray canonical = QByteArray(GetParam().canonical);
    // This checks the table row itself, so a row that is not canonical fails here and is not
    // mistaken for a loss in the document.
    const QJsonArray ops = arrayOf(canonical);
    // The table holds canonical forms only: the writer's own output.
    ASSERT_EQ(canonicalDocumentJson(ops), canonical);
    const auto document = QuillDeltaParser::documentFromOps(ops);
    // The plain saves come before readBack, which makes the document forget its kept delta for
    // good.
    EXPECT_EQ(QuillDeltaParser::documentJson(*document), canonical);
    // A second pass changes nothing either: load and save is a fixed point.
    const auto again =
        QuillDeltaParser::documentFromOps(QuillDeltaParser::opsFromDocument(*document));
    // The second document is built from the operations the first one gives back, so a value that
    // drifts a little with each load would show up here.
    EXPECT_EQ(QuillDeltaParser::documentJson(*again), canonical);
    // Read from the formats as well, not only from the delta kept at loading.
    EXPECT_EQ(readBack(*document), canonical);
    EXPECT_EQ(readBack(*again), canonical);
}

// These rows hold things that are easy to lose. A colour stays as it was written, with six digits
// or eight. Attributes and embeds the editor does not know come back untouched, as does a custom
// embed whose payload is not readable JSON. Line attributes such as "list" sit on the line feed,
// while a bold line feed joins the bold text before it in one operation.
INSTANTIATE_TEST_SUITE_P(
    Bodies, DocumentRoundTrip,
    ::testing::Values(
        RoundTripCase{"empty_document", R"([{"insert":"\n"}])"},
        RoundTripCase{"plain_lines", R"([{"insert":"one\n\ntwo\n"}])"},
        RoundTripCase{
            "every_inline_attribute",
            R"([{"insert":"b","attributes":{"bold":true}},{"insert":"i","attributes":{"italic":true}},)"
            R"({"insert":"u","attributes":{"underline":true}},{"insert":"s","attributes":{"strike":true}},)"
            R"({"insert":"c","attributes":{"code":true}},{"insert":"2","attributes":{"script":"sub"}},)"
            R"({"insert":"3","attributes":{"script":"super"}},)"
            R"({"insert":"all","attributes":{"bold":true,"italic":true,"underline":true,"strike":true}},)"
            R"({"insert":"\n"}])"},
        RoundTripCase{
            "colours_and_links",
            R"([{"insert":"red","attributes":{"color":"#FFB00020"}},)"
            R"({"insert":"marked","attributes":{"background":"#80FFF59D"}},)"
            R"({"insert":"short","attributes":{"color":"#3366cc"}},)"
            R"({"insert":"site","attributes":{"underline":true,"link":"https://example.org/a?b=1"}},)"
            R"({"insert":"\n"}])"},
        RoundTripCase{"headers", R"([{"insert":"One"},{"insert":"\n","attributes":{"header":1}},)"
                                 R"({"insert":"Two"},{"insert":"\n","attributes":{"header":2}},)"
                                 R"({"insert":"Three"},{"insert":"\n","attributes":{"header":3}},)"
                                 R"({"insert":"body\n"}])"},
        RoundTripCase{
            "nested_lists",
            R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},)"
            R"({"insert":"a.1"},{"insert":"\n","attributes":{"list":"bullet","indent":1}},)"
            R"({"insert":"a.1.1"},{"insert":"\n","attributes":{"list":"ordered","indent":2}},)"
            R"({"insert":"b"},{"insert":"\n","attributes":{"list":"ordered"}},)"
            R"({"insert":"x"},{"insert":"\n","attributes":{"list":"bullet"}},)"
            R"({"insert":"done"},{"insert":"\n","attributes":{"list":"checked"}},)"
            R"({"insert":"indented"},{"insert":"\n","attributes":{"indent":2}}])"},
        RoundTripCase{"code_block_and_quote",
                      R"([{"insert":"int x;"},{"insert":"\n","attributes":{"code-block":true}},)"
                      R"({"insert":"x = 1;"},{"insert":"\n","attributes":{"code-block":"cpp"}},)"
                      R"({"insert":"said"},{"insert":"\n","attributes":{"blockquote":true}}])"},
        RoundTripCase{
            "alignment_and_direction",
            R"([{"insert":"c"},{"insert":"\n","attributes":{"align":"center"}},)"
            R"({"insert":"r"},{"insert":"\n","attributes":{"align":"right"}},)"
            R"({"insert":"j"},{"insert":"\n","attributes":{"align":"justify"}},)"
            R"({"insert":"rtl"},{"insert":"\n","attributes":{"align":"right","direction":"rtl"}}])"},
        RoundTripCase{
            "person_and_keyword_embeds",
            R"([{"insert":"Hi "},)"
            R"({"insert":{"custom":"{\"mention\":\"{\\\"id\\\":\\\"17\\\",\\\"name\\\":\\\"Aye Aye\\\",\\\"profile\\\":null}\"}"}},)"
            R"({"insert":" see "},)"
            R"({"insert":{"custom":"{\"keywordMention\":\"{\\\"id\\\":\\\"k9\\\",\\\"name\\\":\\\"invoice\\\"}\"}"}},)"
            R"({"insert":"\n"}])"},
        RoundTripCase{"image_embed_with_attributes",
                      R"([{"insert":{"image":"https://h/p.png"},"attributes":{"width":"120"}},)"
                      R"({"insert":"\n","attributes":{"align":"center"}}])"},
        RoundTripCase{
            "unknown_embed_and_attributes",
            R"([{"insert":{"formula":"e=mc^2","v":[1,2.5,null]}},)"
            R"({"insert":"odd","attributes":{"font":"serif","size":"large","x-mark":{"k":1}}},)"
            R"({"insert":"\n","attributes":{"x-line":true}}])"},
        RoundTripCase{"embed_of_nested_maps",
                      R"([{"insert":{"video":{"loop":true,"poster":null,"src":"v \"1\".mp4"}}},)"
                      R"({"insert":"\n"}])"},
        RoundTripCase{
            "malformed_embed_payload",
            R"([{"insert":{"custom":"{not json"}},{"insert":{"custom":"{\"mention\":5}"}},)"
            R"({"insert":"\n"}])"},
        RoundTripCase{"burmese", "[{\"insert\":\"\xe1\x80\x99\xe1\x80\x84\xe1\x80\xba\xe1\x80\xb9"
                                 "\xe1\x80\x82\xe1\x80\x9c\xe1\x80\xac\xe1\x80\x95\xe1\x80\xab\","
                                 "\"attributes\":{\"bold\":true}},{\"insert\":\"\\n\"}]"},
        RoundTripCase{"emoji_with_joiners_and_skin_tones",
                      "[{\"insert\":\"\xf0\x9f\x91\xa9\xf0\x9f\x8f\xbd\xe2\x80\x8d\xf0\x9f\x92\xbb "
                      "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7 "
                      "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbf\\n\"}]"},
        RoundTripCase{"inline_attributes_on_the_line_feed",
                      R"([{"insert":"all bold\n","attributes":{"bold":true}}])"},
        RoundTripCase{"escapes", R"([{"insert":"quote \" slash \\ tab \t bell \u0007\n"}])"}),
    tavrin::test::CaseName{});

// -- The writer's canonical form from bodies written in other ways.

struct CanonicalCase {
    const char *name;
    // The same content written less strictly, for example with other key order or split runs.
    const char *input;
    const char *canonical;
};

class CanonicalForm : public ::testing::TestWithParam<CanonicalCase> {};

TEST_P(CanonicalForm, WritesOneFormForTheSameContent)
{
    const QJsonArray input = arrayOf(QByteArray(GetParam().input));
    // Three routes must agree: straight from the operations, through an untouched document, and
    // from the document's formats. The last one comes at the end because it edits the document.
    EXPECT_EQ(canonicalDocumentJson(input), QByteArray(GetParam().canonical));
    const auto document = QuillDeltaParser::documentFromOps(input);
    EXPECT_EQ(QuillDeltaParser::documentJson(*document), QByteArray(GetParam().canonical));
    EXPECT_EQ(readBack(*document), QByteArray(GetParam().canonical));
}

// -- An untouched document saves the delta it was built from, which is what
// reading its formats gives; bodies the document would change are read.

struct KeptCase {
    const char *name;
    const char *input;
    // Whether loading leaves a delta attached to the document. It is false where the document
    // holds something other than what the body says, so that saving has to read the formats.
    bool kept;
};

class KeptSave : public ::testing::TestWithParam<KeptCase> {};

TEST_P(KeptSave, EqualsWhatTheFormatsSave)
{
    const auto document = QuillDeltaParser::documentFromOps(arrayOf(QByteArray(GetParam().input)));
    EXPECT_EQ(loadedDelta(*document) != nullptr, GetParam().kept);
    // Both the bytes and the operations are taken before readBack, while a kept delta can still be
    // the source; the two checks after it then compare them with what the formats give.
    const QByteArray saved = QuillDeltaParser::documentJson(*document);
    const QJsonArray ops = QuillDeltaParser::opsFromDocument(*document);
    EXPECT_EQ(readBack(*document), saved);
    // readBack has already dropped the kept delta, so these operations come from the formats.
    EXPECT_EQ(QuillDeltaParser::opsFromDocument(*document), ops);
}

// The rows that keep their delta may be odd: a header of 7 or an emoji cut in half between two
// operations still saves the same both ways. The rows that do not keep it put line keys on text or
// on an embed, use a script value the formats cannot show, or contain characters with a meaning of
// their own inside a document, such as a paragraph separator or the replacement character that
// stands for an embed.
INSTANTIATE_TEST_SUITE_P(
    Bodies, KeptSave,
    ::testing::Values(
        KeptCase{
            "merged_neighbours_and_unknown_keys",
            R"([{"insert":"a","x":1},{"insert":""},{"insert":"b","attributes":{}},)"
            R"({"insert":"c\nd","attributes":{"bold":true}},{"insert":"e","attributes":null}])",
            true},
        KeptCase{"odd_values_the_formats_do_not_show",
                 R"([{"insert":"a","attributes":{"bold":"yes","color":"red","link":5,"code":1}},)"
                 R"({"insert":"b","attributes":{"background":"#zz","link":"","script":"sub"}},)"
                 R"({"insert":"\n","attributes":{"header":7,"list":"dashed","indent":"2"}},)"
                 R"({"insert":"c"},{"insert":"\n","attributes":{"align":"left","code-block":1}},)"
                 R"({"insert":"d"},{"insert":"\n","attributes":{"list":"bullet","indent":12}},)"
                 R"({"insert":"e"},{"insert":"\n","attributes":{"header":2.5,"indent":-1}},)"
                 R"({"insert":"f\n","attributes":{"link":"x","script":"super"}}])",
                 true},
        KeptCase{"lists_of_every_kind_side_by_side",
                 R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"checked"}},)"
                 R"({"insert":"b"},{"insert":"\n","attributes":{"list":"unchecked"}},)"
                 R"({"insert":"c"},{"insert":"\n\n","attributes":{"list":"bullet"}},)"
                 R"({"insert":"d"},{"insert":"\n","attributes":{"list":"ordered","indent":1}},)"
                 R"({"insert":"e"},{"insert":"\n","attributes":{"list":"ordered"}}])",
                 true},
        KeptCase{
            "equal_embeds_side_by_side",
            R"([{"insert":{"video":"v.mp4"}},{"insert":{"video":"v.mp4"}},)"
            R"({"insert":{"image":"p.png"},"attributes":{"link":"https://h"}},{"insert":"\n"}])",
            true},
        KeptCase{"special_characters_kept",
                 R"([{"insert":"nbsp\u00a0line\u2028tab\t nul\u0000 \ud83d\ude00\n"}])", true},
        KeptCase{"surrogate_pair_split_between_operations",
                 R"([{"insert":"a\ud83d"},{"insert":""},{"insert":"\ude00b"},{"insert":"c\n"}])",
                 true},
        KeptCase{"lone_surrogates",
                 R"([{"insert":"a\ud83d","attributes":{"bold":true}},)"
                 R"({"insert":"\ude00b\udc00\n"}])",
                 true},
        KeptCase{"line_keys_on_text",
                 R"([{"insert":"T","attributes":{"header":1}},{"insert":"\n"}])", false},
        KeptCase{"line_keys_on_text_across_lines",
                 R"([{"insert":"T\nU","attributes":{"header":1}},{"insert":"\n"}])", false},
        KeptCase{"line_keys_on_an_embed",
                 R"([{"insert":{"video":"v"},"attributes":{"align":"center"}},{"insert":"\n"}])",
                 false},
        KeptCase{"script_the_formats_cannot_show",
                 R"([{"insert":"x","attributes":{"script":"odd"}}])", false},
        KeptCase{"carriage_return", R"([{"insert":"a\r\nb\n"}])", false},
        KeptCase{"paragraph_separator", R"([{"insert":"a\u2029b\n"}])", false},
        KeptCase{"frame_marks", R"([{"insert":"a\ufdd0b\ufdd1c\n"}])", false},
        KeptCase{"replacement_character_in_text", R"([{"insert":"a\ufffcb\n"}])", false}),
    tavrin::test::CaseName{});

// More attribute sets than the loader keeps formats for at once, the first ones
// coming back after the others were read: every run keeps its own format and
// the untouched save is still the body's.
TEST(KeptSave, ManyAttributeSetsKeepTheirFormats)
{
    // The number becomes the blue part of an opaque colour: 10 gives "#FF00000A". Different
    // numbers therefore give different attribute sets.
    const auto colourOp = [](int i) {
        return QJsonObject{
            {u"insert"_s, u"c"_s},
            {u"attributes"_s, QJsonObject{{u"color"_s, QString::asprintf("#FF0000%02X", i)}}}};
    };
    QJsonArray ops;
    // Forty colours, each followed by the same bold letter, make 80 characters. The bold letter
    // keeps coming back among the new sets and keeps coloured neighbours apart.
    for (int i = 0; i < 40; ++i) {
        ops.append(colourOp(i));
        ops.append(
            QJsonObject{{u"insert"_s, u"b"_s}, {u"attributes"_s, QJsonObject{{u"bold"_s, true}}}});
    }
    // The first three colours return at positions 80 to 82, after 37 other colours and the bold
    // set have been read.
    for (int i = 0; i < 3; ++i)
        ops.append(colourOp(i));
    ops.append(QJsonObject{{u"insert"_s, u"\n"_s}});
    const auto document = QuillDeltaParser::documentFromOps(ops);
    // Without a kept delta the next line would already read the formats, and the two ways of
    // saving would not both be tested.
    ASSERT_NE(loadedDelta(*document), nullptr);
    EXPECT_EQ(QuillDeltaParser::documentJson(*document), canonicalDocumentJson(ops));
    EXPECT_EQ(readBack(*document), QuillDeltaParser::documentJson(*document));
    QTextCursor cursor(document.get());
    // 80 characters from the pairs and 3 repeated ones; the final line feed is left out.
    for (int at = 0; at < 83; ++at) {
        cursor.setPosition(at + 1); // the format of the character before the cursor
        // Even positions below 80 hold the colours in order, so position 6 has colour 3. From 80
        // on they start again at 0, so position 81 has colour 1. Odd positions below 80 are the
        // bold letters.
        const int colour = at < 80 ? at / 2 : at - 80;
        if (at < 80 && at % 2 == 1)
            EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold) << at;
        else
            EXPECT_EQ(cursor.charFormat().foreground().color(),
                      QColor::fromRgba(0xFF000000u | uint(colour)))
                << at;
    }
}

// Every change forgets the kept delta, also a change of formats alone and an
// undo; back at the loaded state the save is the loaded one again.
TEST(KeptSave, FormatChangesAndUndoAreSaved)
{
    const QByteArray body = R"([{"insert":"Hello","attributes":{"bold":true}},{"insert":" a"},)"
                            R"({"insert":"\n","attributes":{"list":"bullet"}}])";
    const auto document = QuillDeltaParser::documentFromOps(arrayOf(body));
    // The kept delta must be there at first, otherwise the test would not show that a change of
    // formats discards it.
    ASSERT_NE(loadedDelta(*document), nullptr);
    ASSERT_EQ(QuillDeltaParser::documentJson(*document), body);

    QTextCursor cursor(document.get());
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    // Merging adds italics to "He" and leaves its bold in place, so the run splits in two: the
    // first part has both attributes and "llo" is just bold.
    cursor.mergeCharFormat(italic);
    EXPECT_EQ(QuillDeltaParser::documentJson(*document),
              QByteArray(R"([{"insert":"He","attributes":{"bold":true,"italic":true}},)"
                         R"({"insert":"llo","attributes":{"bold":true}},{"insert":" a"},)"
                         R"({"insert":"\n","attributes":{"list":"bullet"}}])"));
    document->undo();
    // Undo restores the formats and not the kept delta, so equal bytes here mean that reading the
    // formats gives the loaded body.
    EXPECT_EQ(QuillDeltaParser::documentJson(*document), body);

    // A list's own format is a change too.
    const auto listed = QuillDeltaParser::documentFromOps(arrayOf(body));
    // The cursor stands at the start of the single line, which is a bullet item.
    QTextList *list = QTextCursor(listed.get()).currentList();
    ASSERT_NE(list, nullptr);
    // Working on a copy of the list's format changes the style alone and keeps the indent, so the
    // expected line has no "indent" key.
    QTextListFormat ordered = list->format();
    ordered.setStyle(QTextListFormat::ListDecimal);
    // No character and no block format is touched here, so a document that watched just those
    // would go on saving "bullet".
    list->setFormat(ordered);
    EXPECT_EQ(QuillDeltaParser::documentJson(*listed),
              QByteArray(R"([{"insert":"Hello","attributes":{"bold":true}},{"insert":" a"},)"
                         R"({"insert":"\n","attributes":{"list":"ordered"}}])"));
}

// Empty or null attributes count as none, which is why "a", "" and "b" with an empty object merge
// with the line feed into "ab\n". A body without a final line feed gets one, and an empty list
// becomes a single empty line.
INSTANTIATE_TEST_SUITE_P(
    Bodies, CanonicalForm,
    ::testing::Values(
        CanonicalCase{"key_order", R"([{"attributes":{"italic":true,"bold":true},"insert":"x\n"}])",
                      R"([{"insert":"x\n","attributes":{"bold":true,"italic":true}}])"},
        CanonicalCase{
            "neighbours_merged_and_empty_dropped",
            R"([{"insert":"a"},{"insert":""},{"insert":"b","attributes":{}},{"insert":"\n"}])",
            R"([{"insert":"ab\n"}])"},
        CanonicalCase{"final_line_feed_added", R"([{"insert":"end"}])", R"([{"insert":"end\n"}])"},
        CanonicalCase{"empty_list", "[]", R"([{"insert":"\n"}])"},
        CanonicalCase{"null_attributes", R"([{"insert":"a\n","attributes":null}])",
                      R"([{"insert":"a\n"}])"}),
    tavrin::test::CaseName{});

// -- Editing a loaded document writes what the formats now show.

TEST(DocumentEdits, ChangedFormatsAreWrittenAndUntouchedAttributesKept)
{
    const auto document = QuillDeltaParser::documentFromOps(
        arrayOf(R"([{"insert":"Hello world","attributes":{"font":"serif"}},)"
                R"({"insert":"\n","attributes":{"header":1}},{"insert":"a"},)"
                R"({"insert":"\n","attributes":{"list":"bullet"}}])"));
    QTextCursor cursor(document.get());
    cursor.setPosition(0);
    // Selects "Hello", the first five of eleven characters in one run, so the run has to split
    // while both parts keep their "font".
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The colour is opaque, and the writer puts alpha first: 1D, 2A, A6 is saved as "#FF1D2AA6".
    bold.setForeground(QColor(0x1D, 0x2A, 0xA6));
    cursor.mergeCharFormat(bold);
    // The selection lies within the first line, so the heading goes from 1 to 2 there and the list
    // line is not affected.
    QTextBlockFormat heading = cursor.blockFormat();
    heading.setHeadingLevel(2);
    cursor.setBlockFormat(heading);

    // The list line becomes ordered and one level deeper.
    QTextCursor list(document->findBlockByNumber(1));
    QTextListFormat ordered = list.currentList()->format();
    ordered.setStyle(QTextListFormat::ListDecimal);
    // A list's indent starts at 1 for the outermost level while the delta leaves that level out,
    // so an indent of 2 is saved as "indent":1.
    ordered.setIndent(2);
    list.currentList()->setFormat(ordered);

    // "font" has no part in the edit and must come through on both halves of the split run, next
    // to the attributes that were added.
    EXPECT_EQ(
        QuillDeltaParser::documentJson(*document),
        QByteArray(
            R"([{"insert":"Hello","attributes":{"bold":true,"color":"#FF1D2AA6","font":"serif"}},)"
            R"({"insert":" world","attributes":{"font":"serif"}},)"
            R"({"insert":"\n","attributes":{"header":2}},{"insert":"a"},)"
            R"({"insert":"\n","attributes":{"list":"ordered","indent":1}}])"));
}

TEST(DocumentEdits, LineKeysCopiedOnTheTextFollowTheLine)
{
    // One operation covers text and line feed, so "header" is recorded for the text "Title" as
    // well as for its line.
    const auto document = QuillDeltaParser::documentFromOps(
        arrayOf(R"([{"insert":"Title\n","attributes":{"header":1}}])"));
    QTextCursor cursor(document.get());
    QTextBlockFormat format = cursor.blockFormat();
    format.setHeadingLevel(0);
    cursor.setBlockFormat(format);
    // If the text held on to its own copy of the key, it would still say header 1 and stay apart
    // from the plain line feed. One merged operation shows that the line's value wins.
    EXPECT_EQ(QuillDeltaParser::documentJson(*document), QByteArray(R"([{"insert":"Title\n"}])"));
}

// Lines whose text shares one format each give that text their own line's value.
TEST(DocumentEdits, LineKeysOnSharedTextFormatsFollowEachLine)
{
    // Both lines come from one operation, so their text starts out with the same attributes and
    // the same header.
    const auto document = QuillDeltaParser::documentFromOps(
        arrayOf(R"([{"insert":"Title\nNext\n","attributes":{"header":1}}])"));
    QTextCursor second(document->findBlockByNumber(1));
    QTextBlockFormat format = second.blockFormat();
    format.setHeadingLevel(2);
    // The second line alone becomes level 2. Its text must follow, and "Title" must stay at 1
    // although the two shared a format when loaded.
    second.setBlockFormat(format);
    EXPECT_EQ(QuillDeltaParser::documentJson(*document),
              QByteArray(R"([{"insert":"Title\n","attributes":{"header":1}},)"
                         R"({"insert":"Next\n","attributes":{"header":2}}])"));
}

TEST(DocumentEdits, AnEmbedIsOneCharacterAndSurvivesTyping)
{
    const auto document = QuillDeltaParser::documentFromOps(
        arrayOf(R"([{"insert":"a"},{"insert":{"video":"v.mp4"}},{"insert":"b\n"}])"));
    // "a", the embed, "b" and the final separator: the embed takes one position whatever its
    // payload looks like.
    EXPECT_EQ(document->characterCount(), 4);
    QTextCursor cursor(document.get());
    // Position 3 is after "b", so the typed letter joins that run and leaves the embed at position
    // 1 alone.
    cursor.setPosition(3);
    cursor.insertText(u"c"_s);
    EXPECT_EQ(QuillDeltaParser::documentJson(*document),
              QByteArray(R"([{"insert":"a"},{"insert":{"video":"v.mp4"}},{"insert":"bc\n"}])"));
}

// Replacing the whole content forgets the kept delta as well.
TEST(KeptSave, ReplacedContentIsSaved)
{
    const QByteArray body = R"([{"insert":"Hello","attributes":{"bold":true}},{"insert":"\n"}])";
    const auto cleared = QuillDeltaParser::documentFromOps(arrayOf(body));
    // An emptied document still has one block, which is saved as a single line feed. Each way of
    // replacing the content gets a freshly loaded document, because the kept delta is gone after
    // the first replacement.
    cleared->clear();
    EXPECT_EQ(QuillDeltaParser::documentJson(*cleared), QByteArray(R"([{"insert":"\n"}])"));
    const auto replaced = QuillDeltaParser::documentFromOps(arrayOf(body));
    replaced->setPlainText(u"plain"_s);
    // A delta that outlived the replacement would show up here as the bold "Hello".
    EXPECT_EQ(QuillDeltaParser::documentJson(*replaced), QByteArray(R"([{"insert":"plain\n"}])"));
    const auto html = QuillDeltaParser::documentFromOps(arrayOf(body));
    html->setHtml(u"<i>x</i>"_s);
    EXPECT_EQ(QuillDeltaParser::opsFromDocument(*html),
              arrayOf(R"([{"insert":"x","attributes":{"italic":true}},{"insert":"\n"}])"));
}

// -- Stored bodies of every kind load into a document that shows them.

struct BodyCase {
    const char *name;
    const char *body;
    // What the reader sees, without the final line feed: the body "hi\n" shows as "hi".
    const char *plainText;
};

class DocumentFromBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(DocumentFromBody, ShowsWhatWasStored)
{
    const auto document = QuillDeltaParser::documentFromBody(QString::fromUtf8(GetParam().body));
    EXPECT_EQ(document->toPlainText(), QString::fromUtf8(GetParam().plainText));
}

// A body that cannot be read as insert operations is shown as the very text that was stored, so
// nothing is lost from view. That covers valid JSON that is no delta, an insert of a number and
// JSON that was cut off. An empty body gives an empty document.
INSTANTIATE_TEST_SUITE_P(Bodies, DocumentFromBody,
                         ::testing::Values(BodyCase{"delta", R"([{"insert":"hi\n"}])", "hi"},
                                           BodyCase{"plain_text", "plain\ntext", "plain\ntext"},
                                           BodyCase{"json_but_no_delta", "[1,2]", "[1,2]"},
                                           BodyCase{"delta_the_editor_cannot_hold",
                                                    R"([{"insert":5}])", R"([{"insert":5}])"},
                                           BodyCase{"cut_off_json", R"([{"insert":"hi)",
                                                    R"([{"insert":"hi)"},
                                           BodyCase{"empty", "", ""}),
                         tavrin::test::CaseName{});

// -- Operations an editor loads show what their JSON text would as a stored
// body, without being written out and read back.

struct BodyOpsCase {
    const char *name;
    const char *ops;
    // The visible text, which for operations the editor cannot hold is their JSON.
    const char *plainText;
    // The bytes after loading and saving, including the line feed the writer adds when the
    // operations do not end in one.
    const char *saved;
};

class DocumentFromBodyOps : public ::testing::TestWithParam<BodyOpsCase> {};

TEST_P(DocumentFromBodyOps, ShowsWhatTheirJsonShowsAsABody)
{
    const QJsonArray ops = arrayOf(QByteArray(GetParam().ops));
    const auto document = QuillDeltaParser::documentFromBodyOps(ops);
    EXPECT_EQ(document->toPlainText(), QString::fromUtf8(GetParam().plainText));
    EXPECT_EQ(QuillDeltaParser::documentJson(*document), QByteArray(GetParam().saved));
    // The longer way round: the operations are normalised, written as JSON and loaded as a stored
    // body. The shortcut above has to end in the same saved bytes.
    const auto asBody = QuillDeltaParser::documentFromBody(QString::fromUtf8(
        QJsonDocument(QuillDeltaParser::normalizeOps(ops)).toJson(QJsonDocument::Compact)));
    EXPECT_EQ(QuillDeltaParser::documentJson(*asBody), QByteArray(GetParam().saved));
}

// In the retain row the line feed is added before the operations are turned into text, so it shows
// up there as a backslash and an "n". The whole JSON is then plain text, and saving it escapes its
// quotes once more.
INSTANTIATE_TEST_SUITE_P(
    Ops, DocumentFromBodyOps,
    ::testing::Values(
        BodyOpsCase{"delta", R"([{"insert":"hi","attributes":{"bold":true}}])", "hi",
                    R"([{"insert":"hi","attributes":{"bold":true}},{"insert":"\n"}])"},
        BodyOpsCase{"empty", "[]", "", R"([{"insert":"\n"}])"},
        BodyOpsCase{"a_retain_shows_as_its_json", R"([{"retain":1}])",
                    R"([{"retain":1},{"insert":"\n"}])",
                    R"([{"insert":"[{\"retain\":1},{\"insert\":\"\\n\"}]\n"}])"},
        BodyOpsCase{"an_insert_of_a_number_shows_as_its_json", R"([{"insert":5}])",
                    R"([{"insert":5},{"insert":"\n"}])",
                    R"([{"insert":"[{\"insert\":5},{\"insert\":\"\\n\"}]\n"}])"}),
    tavrin::test::CaseName{});

// -- A stretch of a document reads as that part of its delta: a block's
// separator is its line feed.

struct RangeCase {
    const char *name;
    // Document positions, with "from" included and "to" left out.
    int from;
    int to;
    const char *delta;
};

class DeltaOfRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(DeltaOfRange, IsThatPartOfTheDelta)
{
    // "Hello" bold, " world", a heading line feed, "two", the last line feed.
    const auto document = QuillDeltaParser::documentFromOps(
        arrayOf(R"([{"insert":"Hello","attributes":{"bold":true}},{"insert":" world"},)"
                R"({"insert":"\n","attributes":{"header":2}},{"insert":"two\n"}])"));
    // "Hello" takes 0 to 4, " world" 5 to 10, the heading's separator is at 11, "two" takes 12 to
    // 14 and the final separator is at 15.
    EXPECT_EQ(
        QuillDeltaParser::deltaOfRange(*document, GetParam().from, GetParam().to).toCanonicalJson(),
        QByteArray(GetParam().delta));
}

// The range 10 to 14 gives "d", the heading's line feed and "tw", so the heading attribute belongs
// to position 11 and not to the letters before it. The range 15 to 16 includes the final
// separator. Unlike a saved document, an empty range gives no operations at all, and a range
// ending inside a line gets no line feed added.
INSTANTIATE_TEST_SUITE_P(
    Ranges, DeltaOfRange,
    ::testing::Values(
        RangeCase{"whole_document", 0, 16,
                  R"([{"insert":"Hello","attributes":{"bold":true}},{"insert":" world"},)"
                  R"({"insert":"\n","attributes":{"header":2}},{"insert":"two\n"}])"},
        RangeCase{"inside_one_run", 1, 3, R"([{"insert":"el","attributes":{"bold":true}}])"},
        RangeCase{"across_runs", 3, 8,
                  R"([{"insert":"lo","attributes":{"bold":true}},{"insert":" wo"}])"},
        RangeCase{"a_line_feed_alone", 11, 12, R"([{"insert":"\n","attributes":{"header":2}}])"},
        RangeCase{"from_one_line_into_the_next", 10, 14,
                  R"([{"insert":"d"},{"insert":"\n","attributes":{"header":2}},)"
                  R"({"insert":"tw"}])"},
        RangeCase{"the_last_line_feed", 15, 16, R"([{"insert":"\n"}])"},
        RangeCase{"nothing", 4, 4, "[]"}),
    tavrin::test::CaseName{});

// -- Normalising and composing (the oracle script checks many more against the
// reference library; these are the rules worth reading).

struct ComposeCase {
    const char *name;
    const char *base;
    // A change walks over the base from its start; whatever lies past its last operation stays as
    // it was.
    const char *change;
    const char *result;
};

class DeltaCompose : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(DeltaCompose, AppliesTheChange)
{
    const auto base = Delta::fromJson(arrayOf(GetParam().base));
    const auto change = Delta::fromJson(arrayOf(GetParam().change));
    // fromJson gives nothing for input that is no delta, so both results are checked before they
    // are used.
    ASSERT_TRUE(base && change);
    // Both sides are normalised first, so the result does not depend on how the rows happen to
    // split their runs.
    EXPECT_EQ(base->normalized().compose(change->normalized()).toCanonicalJson(),
              QByteArray(GetParam().result));
}

// A null attribute removes the key when it meets an insert, since the text is known there. When it
// meets a retain it stays null, because the text it applies to is still to come: two bold retained
// characters changed by one null become a null for the first and bold for the second. An insert at
// the same place as a delete is written before it.
INSTANTIATE_TEST_SUITE_P(
    Deltas, DeltaCompose,
    ::testing::Values(
        ComposeCase{
            "insert_in_the_middle", R"([{"insert":"ac\n"}])",
            R"([{"retain":1},{"insert":"b","attributes":{"bold":true}}])",
            R"([{"insert":"a"},{"insert":"b","attributes":{"bold":true}},{"insert":"c\n"}])"},
        ComposeCase{"null_removes_an_attribute",
                    R"([{"insert":"ab","attributes":{"bold":true,"italic":true}}])",
                    R"([{"retain":1,"attributes":{"bold":null}}])",
                    R"([{"insert":"a","attributes":{"italic":true}},)"
                    R"({"insert":"b","attributes":{"bold":true,"italic":true}}])"},
        ComposeCase{"delete_of_an_embed",
                    R"([{"insert":"a"},{"insert":{"image":"x"}},{"insert":"b"}])",
                    R"([{"retain":1},{"delete":1}])", R"([{"insert":"ab"}])"},
        ComposeCase{
            "retains_keep_nulls", R"([{"retain":2,"attributes":{"bold":true}}])",
            R"([{"retain":1,"attributes":{"bold":null}}])",
            R"([{"retain":1,"attributes":{"bold":null}},{"retain":1,"attributes":{"bold":true}}])"},
        ComposeCase{"insert_goes_before_a_delete", R"([{"retain":1},{"delete":2}])",
                    R"([{"retain":1},{"insert":"x"}])",
                    R"([{"retain":1},{"insert":"x"},{"delete":2}])"}),
    tavrin::test::CaseName{});

TEST(DeltaFromJson, RefusesWhatIsNoOperation)
{
    // In turn: a bare number, a length of zero, a fraction, a negative length, two kinds in one
    // operation, a null insert and attributes that are not an object.
    for (const char *json : {R"([5])", R"([{"retain":0}])", R"([{"retain":1.5}])",
                             R"([{"delete":-1}])", R"([{"insert":"a","retain":1}])",
                             R"([{"insert":null}])", R"([{"insert":"a","attributes":[1]}])"})
        EXPECT_FALSE(Delta::fromJson(arrayOf(json))) << json;
    // One operation of each kind is accepted together, with an object as the insert for an embed.
    EXPECT_TRUE(Delta::fromJson(arrayOf(R"([{"retain":3},{"delete":1},{"insert":{"x":1}}])")));
}

// -- Mention tokens and embeds.

QJsonObject mentionOp(const char *id, const char *name, const QJsonValue &profile = QJsonValue())
{
    // Just a string counts as a profile. The default, a JSON null, becomes an absent profile,
    // which the payload writes as null.
    return QJsonObject{
        {u"insert"_s, MentionEmbed::fromMention(
                          QString::fromUtf8(id), QString::fromUtf8(name),
                          profile.isString() ? std::optional(profile.toString()) : std::nullopt)
                          .toInsert()}};
}

QJsonObject keywordOp(const char *id, const char *name)
{
    return QJsonObject{{u"insert"_s, KeywordMentionEmbed::fromKeyword(QString::fromUtf8(id),
                                                                      QString::fromUtf8(name))
                                         .toInsert()}};
}

TEST(MentionEmbeds, ThePayloadIsEncodedTwiceInItsKeyOrder)
{
    // The payload is JSON text inside the "mention" key of an object that is itself JSON text
    // inside "custom". Printing the whole adds another level of escaping, hence three backslashes
    // before the inner quotes. Key order matters because the inner parts are strings and are
    // compared as such.
    EXPECT_EQ(
        QJsonDocument(QJsonArray{mentionOp("17", "Ann")}).toJson(QJsonDocument::Compact),
        QByteArray(R"([{"insert":{"custom":"{\"mention\":\"{\\\"id\\\":\\\"17\\\",\\\"name\\\":)"
                   R"(\\\"Ann\\\",\\\"profile\\\":null}\"}"}}])"));
    // "data" is the inner payload alone, without the wrapper that names the type, and a keyword
    // has no profile key.
    EXPECT_EQ(KeywordMentionEmbed::fromKeyword(u"k9"_s, u"invoice"_s).data,
              u"{\"id\":\"k9\",\"name\":\"invoice\"}"_s);
}

TEST(MentionEmbeds, TokensBecomeEmbedsAroundTheTextsAttributes)
{
    const QJsonObject bold{{u"bold"_s, true}};
    const QJsonArray ops{QJsonObject{{u"insert"_s, u"Hi @[Aye Aye](17) and #[invoice](k9)!"_s},
                                     {u"attributes"_s, bold}}};
    // The bold of the original run stays on the three text pieces and is not handed to the embeds
    // between them.
    const QJsonArray expected{
        QJsonObject{{u"insert"_s, u"Hi "_s}, {u"attributes"_s, bold}},
        mentionOp("17", "Aye Aye", u"p/17.png"_s),
        QJsonObject{{u"insert"_s, u" and "_s}, {u"attributes"_s, bold}},
        keywordOp("k9", "invoice"),
        QJsonObject{{u"insert"_s, u"!"_s}, {u"attributes"_s, bold}},
    };
    // Supplies the profile for an id, so "17" gives "p/17.png".
    const auto resolver = [](const QString &id) -> std::optional<QString> {
        return u"p/"_s + id + u".png"_s;
    };
    EXPECT_EQ(mentionTokensToEmbeds(ops, resolver), expected);
    // Without a resolver the mention is still made, with a null profile.
    EXPECT_EQ(mentionTokensToEmbeds(ops).at(1), mentionOp("17", "Aye Aye"));
    // Back to tokens: the profile and the embeds' attributes go, the text pieces stay apart.
    const QJsonArray tokens = mentionEmbedsToTokens(expected);
    EXPECT_EQ(tokens.at(1), (QJsonObject{{u"insert"_s, u"@[Aye Aye](17)"_s}}));
    EXPECT_EQ(tokens.at(3), (QJsonObject{{u"insert"_s, u"#[invoice](k9)"_s}}));
    // Two embeds and three text pieces give five operations; the pieces are not merged even though
    // they are all text now.
    EXPECT_EQ(tokens.size(), 5);
}

struct TokenTextCase {
    const char *name;
    const char *text;
    int embeds;            ///< embed operations the text becomes
    const char *firstText; ///< the first text operation, empty for none
};

class MentionTokensToEmbeds : public ::testing::TestWithParam<TokenTextCase> {};

TEST_P(MentionTokensToEmbeds, FindsOnlyCompleteTokens)
{
    const QJsonArray ops{QJsonObject{{u"insert"_s, QString::fromUtf8(GetParam().text)}}};
    const QJsonArray out = mentionTokensToEmbeds(ops);
    int embeds = 0;
    // Stays empty when the result has no text operation, which is what the table's empty
    // "firstText" stands for.
    QString firstText;
    bool seenText = false;
    for (const QJsonValue &op : out) {
        // An embed is an insert whose value is an object, while text is a string.
        const QJsonValue insert = op.toObject().value(u"insert"_s);
        if (insert.isObject()) {
            ++embeds;
        } else if (!seenText) {
            firstText = insert.toString();
            seenText = true;
        }
        // A token at the very start or end has no text beside it, and no empty operation may be
        // left in its place.
        EXPECT_FALSE(insert.isString() && insert.toString().isEmpty());
    }
    EXPECT_EQ(embeds, GetParam().embeds);
    EXPECT_EQ(firstText, QString::fromUtf8(GetParam().firstText));
    if (embeds == 0) {
        // Text without a complete token has to come back as the same operations, not split at a
        // sigil that led nowhere.
        EXPECT_EQ(out, ops);
    }
}

// A token needs a name and an id, neither of them empty. In "@[a]b](17)" the first closing bracket
// ends the name and no "(" follows, so it stays text. In "@[x] @[y](2)" the search goes on after
// the failed start and finds the second token. Blanks and line feeds are allowed in both parts.
INSTANTIATE_TEST_SUITE_P(
    Texts, MentionTokensToEmbeds,
    ::testing::Values(TokenTextCase{"exactly_one_token", "@[Aye](17)", 1, ""},
                      TokenTextCase{"empty_name", "@[](17)", 0, "@[](17)"},
                      TokenTextCase{"empty_id", "@[Aye]()", 0, "@[Aye]()"},
                      TokenTextCase{"bare_sigil", "@Aye", 0, "@Aye"},
                      TokenTextCase{"closing_bracket_in_name", "@[a]b](17)", 0, "@[a]b](17)"},
                      TokenTextCase{"unclosed_then_token", "@[x] @[y](2)", 1, "@[x] "},
                      TokenTextCase{"id_with_blank_and_newline", "@[n](a b\nc)", 1, ""},
                      TokenTextCase{"name_over_a_newline", "@[Ann\nLee](5)", 1, ""}),
    tavrin::test::CaseName{});

TEST(MentionEmbeds, IdsAndNamesKeepBlanksAndNewlines)
{
    const QJsonArray out =
        mentionTokensToEmbeds(QJsonArray{QJsonObject{{u"insert"_s, u"@[n](a b)"_s}}});
    // Unwraps in two steps: fromInsert takes the type and the payload text out of the insert, and
    // parsePayload then reads the id from that text.
    const auto embed = CustomEmbed::fromInsert(out.at(0).toObject().value(u"insert"_s).toObject());
    ASSERT_TRUE(embed);
    EXPECT_EQ(embed->type, u"mention"_s);
    EXPECT_EQ(MentionEmbed::parsePayload(embed->data).id, u"a b"_s);
}

TEST(MentionEmbeds, ANameWithSquareBracketsStaysAMention)
{
    const QJsonArray tokens = mentionEmbedsToTokens(QJsonArray{mentionOp("17", "Ann [Sales]")});
    const QString token = tokens.at(0).toObject().value(u"insert"_s).toString();
    // The closing bracket in the name gets a backslash, as it would end the name otherwise; the
    // opening one needs none.
    EXPECT_EQ(token, u"@[Ann [Sales\\]](17)"_s);
    const auto segments = parseMentions(token);
    ASSERT_EQ(segments.size(), 1);
    EXPECT_EQ(segments.at(0).id, u"17"_s);
    // Reading the token takes the backslash away again, so the name is the one that was put in.
    EXPECT_EQ(segments.at(0).name, u"Ann [Sales]"_s);
    // The display text is the bare name, without sigil, id or backslash.
    EXPECT_EQ(displayMentionText(token), u"Ann [Sales]"_s);
    // And back into an embed.
    const QJsonArray embeds = mentionTokensToEmbeds(tokens);
    const auto embed =
        CustomEmbed::fromInsert(embeds.at(0).toObject().value(u"insert"_s).toObject());
    ASSERT_TRUE(embed);
    EXPECT_EQ(MentionEmbed::parsePayload(embed->data).id, u"17"_s);
}

TEST(MentionEmbeds, OtherOperationsPassThroughBothWays)
{
    // An image, a payload that is not JSON, a mention whose value is not a string, another custom
    // type, a retain and a value that is no object. None of them is a mention that can be
    // converted, so both directions must hand them on unchanged and in order.
    const QJsonArray others{
        QJsonObject{{u"insert"_s, QJsonObject{{u"image"_s, u"https://h/p.png"_s}}}},
        QJsonObject{{u"insert"_s, QJsonObject{{u"custom"_s, u"{broken"_s}}}},
        QJsonObject{{u"insert"_s, QJsonObject{{u"custom"_s, u"{\"mention\":5}"_s}}}},
        QJsonObject{{u"insert"_s, QJsonObject{{u"custom"_s, u"{\"signature\":\"{}\"}"_s}}}},
        QJsonObject{{u"retain"_s, 3}},
        QJsonValue(7),
    };
    EXPECT_EQ(mentionEmbedsToTokens(others), others);
    EXPECT_EQ(mentionTokensToEmbeds(others), others);
    EXPECT_TRUE(mentionEmbedsToTokens(QJsonArray()).isEmpty());
    EXPECT_TRUE(mentionTokensToEmbeds(QJsonArray()).isEmpty());
}

TEST(MentionEmbeds, MentionWinsAndUnreadablePayloadsGiveEmptyTokens)
{
    // An embed with both keys is read as a person, so the keyword's id 2 and name "K" do not
    // appear in the token.
    const QJsonObject both{{u"mention"_s, u"{\"id\":\"1\",\"name\":\"P\",\"profile\":null}"_s},
                           {u"keywordMention"_s, u"{\"id\":\"2\",\"name\":\"K\"}"_s}};
    const QJsonObject op{
        {u"insert"_s, QJsonObject{{u"custom"_s, QString::fromUtf8(QJsonDocument(both).toJson(
                                                    QJsonDocument::Compact))}}}};
    EXPECT_EQ(mentionEmbedsToTokens(QJsonArray{op}).at(0).toObject().value(u"insert"_s),
              QJsonValue(u"@[P](1)"_s));

    // Here the value of "mention" is a string, so the embed counts as a mention, unlike the
    // {"mention":5} that passes through untouched. The numeric id inside makes the payload
    // unreadable, and the valid name "A" is dropped along with it.
    const QJsonObject numberId{
        {u"insert"_s, CustomEmbed{u"mention"_s, u"{\"id\":17,\"name\":\"A\"}"_s}.toInsert()}};
    EXPECT_EQ(mentionEmbedsToTokens(QJsonArray{numberId}).at(0).toObject().value(u"insert"_s),
              QJsonValue(u"@[]()"_s));
}

TEST(MentionEmbeds, ParsePayloadNeverFails)
{
    EXPECT_EQ(MentionEmbed::parsePayload(u"{\"id\":\"1\",\"name\":\"A\",\"profile\":\"p\"}"),
              (MentionPayload{u"1"_s, u"A"_s, u"p"_s}));
    // A null id counts as missing: it is left empty and the name is still read, whereas an id of
    // the wrong type empties the whole payload.
    EXPECT_EQ(MentionEmbed::parsePayload(u"{\"id\":null,\"name\":\"A\"}"),
              (MentionPayload{QString(), u"A"_s, std::nullopt}));
    // Empty text, an array, cut-off JSON and fields of the wrong type give the default payload, so
    // callers get no error to handle.
    for (const QStringView bad : {u"", u"[1]", u"{", u"{\"id\":1}", u"{\"profile\":true}"})
        EXPECT_EQ(MentionEmbed::parsePayload(bad), MentionPayload{})
            << bad.toString().toStdString();
}

} // namespace
} // namespace tavrin
