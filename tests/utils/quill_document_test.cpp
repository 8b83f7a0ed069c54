/*
 * Builds Qt text documents from Quill delta JSON and checks their text, blocks, formats and log
 * output, then checks how a body text style is merged into a set of editor styles. The delta tests
 * turn a JSON literal into an array, hand it to the parser and read the result back through
 * cursors and blocks. A parameterised table covers which lists are accepted or rejected, while the
 * standalone tests look at inline, embed and line formatting. The style tests work on plain values
 * and involve no document.
 */
#include "utils/rich_text/quill_delta_parser.h"
#include "utils/rich_text/quill_editor_styles.h"

#include "support/case_name.h"
#include "support/log_capture.h"
#include "utils/utils_test_printers.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// A literal that fails to parse, or whose root is not an array, comes back as an empty array
// without an error. A typo in a row's JSON therefore behaves like the row for "[]".
QJsonArray opsOf(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

struct DocumentCase {
    const char *name;
    const char *ops;
    // The line feed that closes the last line is not part of this text, so "Hello\n" is expected
    // as "Hello".
    QString plainText;
    // Never below 1, because even an empty QTextDocument holds one block.
    int blocks;
    std::optional<int> rejectedCount; ///< the op count the rejection names
};

// Rows instantiated below run under "OpLists/DocumentFromOps", so the plain TESTs that reuse this
// name register as a separate suite.
class DocumentFromOps : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentFromOps, BuildsOneBlockPerLineOrRejectsTheWholeList)
{
    const auto &row = GetParam();
    // Has to exist before the parser runs, since the message is logged during that call.
    test::LogCapture logs;
    const auto document = QuillDeltaParser::documentFromOps(opsOf(row.ops));
    // A rejected list must also give a document, not null; the lines below dereference it for
    // every row.
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->toPlainText(), row.plainText);
    EXPECT_EQ(document->blockCount(), row.blocks);
    // Filling a document through edits sets its modified flag, so a freshly loaded one must come
    // back with the flag cleared.
    EXPECT_FALSE(document->isModified());
    const bool logged = logs.contains(u"Failed to build Quill document from "_s);
    // Works in both directions: an accepted list must not log the failure, and a rejected one
    // must.
    EXPECT_EQ(logged, row.rejectedCount.has_value());
    if (row.rejectedCount) {
        EXPECT_TRUE(logs.contains(u"[QuillDeltaParser] Failed to build Quill document from "_s +
                                  QString::number(*row.rejectedCount) + u" delta op(s)"_s))
            << logs.lines().join(u'\n').toStdString();
        // What the body said never reaches the log.
        EXPECT_FALSE(logs.contains(u"secret"_s));
    }
}

// Each \n inside the raw strings is a JSON escape, decoded by the JSON parser and not by C++. A
// line feed ends a block and the last one opens no further block: "a\n\n\nb\n" has four line feeds
// and gives four blocks. Rejected rows expect empty text in one block even where a good insert
// comes before the bad element, so no partial body is shown.
INSTANTIATE_TEST_SUITE_P(
    OpLists, DocumentFromOps,
    ::testing::Values(
        DocumentCase{"one_line", R"([{"insert":"Hello\n"}])", u"Hello"_s, 1, std::nullopt},
        DocumentCase{"final_line_feed_added", R"([{"insert":"Hello"}])", u"Hello"_s, 1,
                     std::nullopt},
        DocumentCase{"empty_list_is_one_empty_line", "[]", QString(), 1, std::nullopt},
        DocumentCase{"lines_across_operations",
                     R"([{"insert":"a"},{"insert":"b\nc"},{"insert":"\n"}])", u"ab\nc"_s, 2,
                     std::nullopt},
        DocumentCase{"empty_lines_kept", R"([{"insert":"a\n\n\nb\n"}])", u"a\n\n\nb"_s, 4,
                     std::nullopt},
        DocumentCase{
            "embed_is_one_character",
            R"([{"insert":"Hi "},{"insert":{"image":"https://h/p.png"}},{"insert":"there\n"}])",
            u"Hi \uFFFCthere"_s, 1, std::nullopt},
        DocumentCase{"empty_text_insert_skipped", R"([{"insert":""},{"insert":"a\n"}])", u"a"_s, 1,
                     std::nullopt},
        DocumentCase{"carriage_return_starts_no_line", R"([{"insert":"a\r\nb\n"}])", u"a\nb"_s, 2,
                     std::nullopt},
        DocumentCase{"null_attributes_accepted", R"([{"insert":"a\n","attributes":null}])", u"a"_s,
                     1, std::nullopt},
        DocumentCase{"element_not_a_map", R"([{"insert":"secret"},5])", QString(), 1, 3},
        DocumentCase{"retain_in_a_document", R"([{"retain":3},{"insert":"secret\n"}])", QString(),
                     1, 2},
        DocumentCase{"delete_in_a_document", R"([{"insert":"secret","delete":1},{"insert":"\n"}])",
                     QString(), 1, 2},
        DocumentCase{"no_insert", R"([{"attributes":{"bold":true}},{"insert":"secret\n"}])",
                     QString(), 1, 2},
        DocumentCase{"number_insert", R"([{"insert":"secret"},{"insert":5},{"insert":"\n"}])",
                     QString(), 1, 3},
        DocumentCase{"empty_embed", R"([{"insert":{}},{"insert":"secret\n"}])", QString(), 1, 2},
        DocumentCase{"attributes_not_a_map",
                     R"([{"insert":"secret","attributes":"bold"},{"insert":"\n"}])", QString(), 1,
                     2}),
    tavrin::test::CaseName{});

// Takes the zero-based position of a character, with an embed counting as one.
// QTextCursor::charFormat() describes the character before the cursor, hence the step of one:
// position 0 puts the cursor at 1.
QTextCharFormat formatAt(QTextDocument &document, int position)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position + 1); // the format of the character before the cursor
    return cursor.charFormat();
}

TEST(DocumentFromOps, InlineAttributesStyleTheCharactersAndAreKept)
{
    // Every insert starts with a single letter, so the index of an operation is also its character
    // position: B is 0, L is 1, C is 2, K is 3 and p is 4.
    const auto document = QuillDeltaParser::documentFromOps(opsOf(
        R"([{"insert":"B","attributes":{"bold":true,"italic":true}},
            {"insert":"L","attributes":{"link":"https://example.org","underline":true}},
            {"insert":"C","attributes":{"color":"#3366cc","background":"#80FFFF00","strike":true}},
            {"insert":"K","attributes":{"code":true,"script":"super","font":"serif"}},
            {"insert":"p\n"}])"));
    const QTextCharFormat bold = formatAt(*document, 0);
    EXPECT_EQ(bold.fontWeight(), QFont::Bold);
    EXPECT_TRUE(bold.fontItalic());
    const QTextCharFormat link = formatAt(*document, 1);
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), u"https://example.org"_s);
    EXPECT_TRUE(link.fontUnderline());
    const QTextCharFormat coloured = formatAt(*document, 2);
    EXPECT_EQ(coloured.foreground().color(), QColor(0x33, 0x66, 0xCC));
    // Eight hex digits are read as alpha, red, green, blue, so this is yellow at alpha 0x80.
    // fromRgba keeps the alpha, which the QColor(QRgb) constructor would drop.
    EXPECT_EQ(coloured.background().color(), QColor::fromRgba(0x80FFFF00));
    EXPECT_TRUE(coloured.fontStrikeOut());
    const QTextCharFormat code = formatAt(*document, 3);
    EXPECT_TRUE(code.fontFixedPitch());
    EXPECT_EQ(code.verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // Attributes the document does not draw ("font") survive for writing back.
    EXPECT_EQ(code.property(QuillDeltaParser::kAttributesProperty).toJsonObject(),
              (QJsonObject{{u"code"_s, true}, {u"script"_s, u"super"_s}, {u"font"_s, u"serif"_s}}));
    const QTextCharFormat plain = formatAt(*document, 4);
    // Formatting must not leak from one operation into the next, and text without attributes
    // carries no property at all, not an empty map.
    EXPECT_NE(plain.fontWeight(), QFont::Bold);
    EXPECT_FALSE(plain.hasProperty(QuillDeltaParser::kAttributesProperty));
}

// An image becomes a native Qt image format named after its URL, while the mention becomes a
// custom object that carries its whole map as a property.
TEST(DocumentFromOps, EmbedsKeepTheirMap)
{
    const auto document = QuillDeltaParser::documentFromOps(opsOf(
        R"([{"insert":{"image":"https://h/p.png"}},{"insert":{"mention":{"id":"8f"}}},{"insert":"\n"}])"));
    const QTextCharFormat image = formatAt(*document, 0);
    ASSERT_TRUE(image.isImageFormat());
    EXPECT_EQ(image.toImageFormat().name(), u"https://h/p.png"_s);
    const QTextCharFormat mention = formatAt(*document, 1);
    EXPECT_EQ(mention.objectType(), QuillDeltaParser::kEmbedObjectType);
    EXPECT_EQ(mention.property(QuillDeltaParser::kEmbedProperty).toJsonObject(),
              (QJsonObject{{u"mention"_s, QJsonObject{{u"id"_s, u"8f"_s}}}}));
}

// In a delta, line attributes sit on the line feed that ends the line, not on its text. Blocks are
// numbered in order from Title at 0 to plain at 10, with "deep" at 3 between B and C.
TEST(DocumentFromOps, LineAttributesStyleTheBlocks)
{
    const auto document = QuillDeltaParser::documentFromOps(opsOf(
        R"([{"insert":"Title"},{"insert":"\n","attributes":{"header":2}},
            {"insert":"A"},{"insert":"\n","attributes":{"list":"ordered"}},
            {"insert":"B"},{"insert":"\n","attributes":{"list":"ordered"}},
            {"insert":"deep"},{"insert":"\n","attributes":{"list":"ordered","indent":1}},
            {"insert":"C"},{"insert":"\n","attributes":{"list":"ordered"}},
            {"insert":"x"},{"insert":"\n","attributes":{"list":"bullet"}},
            {"insert":"done"},{"insert":"\n","attributes":{"list":"checked"}},
            {"insert":"todo"},{"insert":"\n","attributes":{"list":"unchecked"}},
            {"insert":"q"},{"insert":"\n","attributes":{"blockquote":true,"align":"center"}},
            {"insert":"code"},{"insert":"\n","attributes":{"code-block":true}},
            {"insert":"plain\n"}])"));
    // Stops here on a wrong count, because findBlockByNumber returns an invalid block for a number
    // past the end and the checks below would then mislead.
    ASSERT_EQ(document->blockCount(), 11);
    const auto block = [&](int n) { return document->findBlockByNumber(n); };

    EXPECT_EQ(block(0).blockFormat().headingLevel(), 2);
    EXPECT_EQ(
        block(0).blockFormat().property(QuillDeltaParser::kLineAttributesProperty).toJsonObject(),
        (QJsonObject{{u"header"_s, 2}}));

    // A deeper item does not break the count of the items around it.
    ASSERT_NE(block(1).textList(), nullptr);
    EXPECT_EQ(block(1).textList(), block(4).textList());
    EXPECT_EQ(block(1).textList()->format().style(), QTextListFormat::ListDecimal);
    // itemNumber counts from zero: A is 0, B is 1 and C is 2, as "deep" belongs to a list of its
    // own.
    EXPECT_EQ(block(4).textList()->itemNumber(block(4)), 2);
    ASSERT_NE(block(3).textList(), nullptr);
    EXPECT_NE(block(3).textList(), block(1).textList());
    // Qt's top list level has indent 1, so the delta's indent of 1 becomes 2.
    EXPECT_EQ(block(3).textList()->format().indent(), 2);

    ASSERT_NE(block(5).textList(), nullptr);
    EXPECT_EQ(block(5).textList()->format().style(), QTextListFormat::ListDisc);
    // A change of list kind starts a new list even between neighbouring lines of equal depth.
    EXPECT_NE(block(5).textList(), block(4).textList());
    EXPECT_EQ(block(6).blockFormat().marker(), QTextBlockFormat::MarkerType::Checked);
    EXPECT_EQ(block(7).blockFormat().marker(), QTextBlockFormat::MarkerType::Unchecked);
    // The tick state lives in each block's marker, so checked and unchecked lines can share one
    // list.
    EXPECT_EQ(block(6).textList(), block(7).textList());

    EXPECT_EQ(block(8).blockFormat().intProperty(QTextFormat::BlockQuoteLevel), 1);
    EXPECT_EQ(block(8).blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_TRUE(block(9).blockFormat().nonBreakableLines());
    // A plain line after list, quote and code lines must inherit none of their block formatting.
    EXPECT_EQ(block(10).textList(), nullptr);
    EXPECT_EQ(block(10).blockFormat().headingLevel(), 0);
}

// Unlike delta text, this input needs no closing line feed: one separator gives two blocks.
TEST(PlainTextDocument, HoldsTheTextLineByLine)
{
    const auto document = QuillDeltaParser::plainTextDocument(u"first\nsecond"_s);
    EXPECT_EQ(document->blockCount(), 2);
    EXPECT_EQ(document->toPlainText(), u"first\nsecond"_s);
    EXPECT_TRUE(QuillDeltaParser::plainTextDocument(QString())->isEmpty());
}

// The body overrides only what it sets. Merging size 14 and line height 1.5 over size 16, DemiBold
// and 1.2 gives 14, DemiBold and 1.5.
TEST(QuillBodyStyles, MergesTheBodyIntoParagraphAndListsOnly)
{
    QuillTextStyle heavy;
    heavy.format.setFontWeight(QFont::DemiBold);
    heavy.format.setFontPointSize(16);
    heavy.lineHeight = 1.2;
    QuillEditorStyles defaults;
    defaults.paragraph = QuillBlockStyle{heavy, {}};
    defaults.lists = QuillBlockStyle{heavy, {}};
    defaults.h1 = QuillBlockStyle{heavy, {}};

    QuillTextStyle body;
    body.format.setFontPointSize(14);
    body.lineHeight = 1.5;
    const QuillEditorStyles styled = quillBodyStyles(defaults, body);

    // Both are optionals and are dereferenced in the loop, so an empty one has to end the test
    // first.
    ASSERT_TRUE(styled.paragraph && styled.lists);
    for (const QuillBlockStyle &merged : {*styled.paragraph, *styled.lists}) {
        EXPECT_EQ(merged.text.format.fontPointSize(), 14);
        EXPECT_EQ(merged.text.format.fontWeight(), QFont::DemiBold); // what the body leaves unset
        EXPECT_EQ(merged.text.lineHeight, 1.5);
    }
    // Headings keep their own size of 16 and line height of 1.2.
    EXPECT_EQ(styled.h1, defaults.h1);

    // A block style missing from the defaults stays missing; the merge does not create one from
    // the body alone.
    QuillEditorStyles sparse;
    sparse.paragraph = QuillBlockStyle{heavy, {}};
    const QuillEditorStyles styledSparse = quillBodyStyles(sparse, body);
    EXPECT_FALSE(styledSparse.lists.has_value());
    QuillTextStyle noLineHeight;
    noLineHeight.format.setFontItalic(true);
    // A body without a line height leaves the default of 1.2 in place.
    EXPECT_EQ(quillBodyStyles(sparse, noLineHeight).paragraph->text.lineHeight, 1.2);
}

} // namespace
} // namespace tavrin
