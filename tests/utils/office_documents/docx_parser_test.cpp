/*
 * Parses docx fixtures and checks the resulting list of blocks: paragraphs with their runs, list
 * items, pictures and tables. The HandmadeDocx tests share one parsed document and address its
 * blocks by fixed index, so they depend on the exact layout of that fixture. The later tests parse
 * files of their own and sort the blocks by kind in one pass, and the last one checks where a long
 * document is cut.
 */
#include "utils/office_documents/docx_parser.h"
#include "utils/office_documents/office_fixtures.h"

#include <gtest/gtest.h>

#include <variant>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// A failed parse is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller then goes on with an empty document, so code that indexes into the blocks
// needs its own guard.
DocxDocument parsedFixture(const char *name)
{
    Result<DocxDocument> r = parseDocxBytes(test::officeFixtureBytes(name));
    EXPECT_TRUE(r.isSuccess()) << name << " " << r.error().value_or(QString()).toStdString();
    return r.isSuccess() ? r.takeData() : DocxDocument{};
}

// Drops the formatting, so a comparison holds however the text is split into runs.
QString joined(const QList<DocxRun> &runs)
{
    QString out;
    for (const DocxRun &r : runs)
        out += r.text;
    return out;
}

// A run with every flag off and no link. Comparing against it checks the formatting as well as the
// text.
DocxRun plainRun(QString text)
{
    return DocxRun{std::move(text), false, false, false, false, std::nullopt};
}

// The document is parsed once for the suite and the tests only read it, so they can run in any
// order or alone.
class HandmadeDocx : public ::testing::Test {
protected:
    static void SetUpTestSuite() { doc = new DocxDocument(parsedFixture("handmade.docx")); }
    static void TearDownTestSuite() { delete doc; }

    // Gives block i as kind T. A block of another kind is recorded as a failure and replaced by an
    // empty T, so the test carries on without a null dereference. The index itself must be within
    // the list.
    template <class T>
    static const T &block(qsizetype i)
    {
        const T *b = std::get_if<T>(&doc->blocks.at(i));
        EXPECT_NE(b, nullptr) << "block " << i << " is of another kind";
        // Static because the function returns a reference, which has to outlive the call.
        static const T none{};
        return b ? *b : none;
    }

    static DocxDocument *doc;
};

DocxDocument *HandmadeDocx::doc = nullptr;

// The other tests of this suite build on this count: block 0 holds the flags, 1 the joined text, 2
// the links, 3 to 9 the headings, 10 to 14 the list items, 15 to 18 the pictures with their
// paragraph, and 19 the table. A block added to the fixture shifts the indices after it.
TEST_F(HandmadeDocx, BlocksComeInDocumentOrder)
{
    ASSERT_EQ(doc->blocks.size(), 20);
    EXPECT_FALSE(doc->truncated);
}

TEST_F(HandmadeDocx, RunFlagsFollowTheirToggles)
{
    const QList<DocxRun> &runs = block<DocxParagraph>(0).runs;
    ASSERT_EQ(runs.size(), 8);
    // Order of the tuple: bold, italic, underline, strike. Comparing the four together also shows
    // that one toggle does not switch on another.
    auto flags = [&](int i) {
        const DocxRun &r = runs[i];
        return std::tuple(r.bold, r.italic, r.underline, r.strike);
    };
    EXPECT_EQ(flags(0), std::tuple(true, false, false, false)) << "b without val";
    EXPECT_EQ(flags(1), std::tuple(false, false, false, false)) << "val 0";
    EXPECT_EQ(flags(2), std::tuple(false, false, false, false)) << "val false";
    EXPECT_EQ(flags(3), std::tuple(false, false, false, false)) << "val off";
    EXPECT_EQ(flags(4), std::tuple(false, true, false, false));
    EXPECT_EQ(flags(5), std::tuple(false, false, true, false)) << "u without val";
    EXPECT_EQ(flags(6), std::tuple(false, false, false, false)) << "u none";
    EXPECT_EQ(flags(7), std::tuple(false, false, false, true));
}

TEST_F(HandmadeDocx, RunTextJoinsItsPiecesWithBreaksAndTabs)
{
    // Comparing the whole list also proves that the pieces end up in a single run, with the break
    // as a newline and the tab as a tab character.
    EXPECT_EQ(block<DocxParagraph>(1).runs, QList<DocxRun>{plainRun(u"Hello\nnext\tcol"_s)});
}

// A hyperlink without an outside target keeps its text as a run; just the link is absent.
TEST_F(HandmadeDocx, OnlyOutsideHyperlinksGiveLinks)
{
    const QList<DocxRun> &runs = block<DocxParagraph>(2).runs;
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs[0].link, u"https://example.com/docs?q=1"_s);
    EXPECT_EQ(runs[1].link, std::nullopt) << "internal relationship";
    EXPECT_EQ(runs[2].link, std::nullopt) << "bookmark";
    EXPECT_EQ(runs[3].link, std::nullopt) << "unknown id";
}

TEST_F(HandmadeDocx, HeadingLevelsComeFromTheStyleId)
{
    // Levels of blocks 3 to 9 in order, where 0 stands for a paragraph that is no heading.
    const std::vector<int> expected{2, 3, 4, 6, 0, 0, 0};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(block<DocxParagraph>(qsizetype(3 + i)).headingLevel, expected[i])
            << "block " << 3 + i;
}

// Levels count from zero, and an item that states no level is at level 0. An item whose number
// format is "none" or absent counts as unordered.
TEST_F(HandmadeDocx, ListItemsTakeTheirLevelAndNumberFormat)
{
    struct Expected {
        const char *text;
        int level;
        bool ordered;
    };
    const std::vector<Expected> expected{{"decimal", 0, true},
                                         {"bullet", 1, false},
                                         {"none fmt", 2, false},
                                         {"no fmt", 3, false},
                                         {"no ilvl", 0, true}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const DocxListItem &item = block<DocxListItem>(qsizetype(10 + i));
        EXPECT_EQ(joined(item.runs), QString::fromUtf8(expected[i].text));
        EXPECT_EQ(item.level, expected[i].level) << expected[i].text;
        EXPECT_EQ(item.ordered, expected[i].ordered) << expected[i].text;
    }
}

// Block 16 is the paragraph's text, and 17 and 18 are the pictures taken out of it. Block 15
// follows the last list item directly, with no empty paragraph in between. The same picture used
// twice gives two blocks with equal bytes.
TEST_F(HandmadeDocx, PicturesFollowTheirParagraphsText)
{
    const QByteArray one = block<DocxImage>(15).bytes;
    EXPECT_TRUE(one.startsWith("\x89PNG"));
    EXPECT_EQ(joined(block<DocxParagraph>(16).runs), u"with pictures"_s);
    EXPECT_EQ(block<DocxImage>(17).bytes, one);
    EXPECT_NE(block<DocxImage>(18).bytes, one) << "the imagedata picture";
}

// Short rows are filled up to the width of the widest one, here three cells, so a reader can index
// cells by column. An empty cell in the middle keeps its place: "c2" stays in the third column.
TEST_F(HandmadeDocx, RaggedTablesArePaddedWithEmptyCells)
{
    const DocxTable &table = block<DocxTable>(19);
    ASSERT_EQ(table.rows.size(), 3);
    for (const DocxTableRow &row : table.rows)
        EXPECT_EQ(row.cells.size(), 3);
    // Paragraphs within one cell are separated by a run holding just a newline. The parentheses
    // around the expected list keep its commas from splitting the macro's arguments.
    EXPECT_EQ(table.rows[0].cells[1].runs,
              (QList<DocxRun>{plainRun(u"b1"_s), plainRun(u"\n"_s), plainRun(u"b1 second"_s)}));
    EXPECT_TRUE(table.rows[1].cells[1].runs.isEmpty());
    EXPECT_EQ(joined(table.rows[1].cells[2].runs), u"c2"_s);
    EXPECT_TRUE(table.rows[2].cells[2].runs.isEmpty());
}

// One pass sorts the blocks by kind while keeping their order. The table and paragraph pointers
// refer into doc, so they are valid as long as it lives unchanged, and they stay null if nothing
// matched, hence the ASSERTs before their use.
TEST(DocxParser, ReadsAFileMadeByAWordProcessorLibrary)
{
    const DocxDocument doc = parsedFixture("rich.docx");
    QList<int> headings;
    QList<std::pair<int, bool>> items;
    QStringList links;
    int images = 0;
    const DocxTable *table = nullptr;
    const DocxParagraph *formatted = nullptr;
    for (const DocxBlock &b : doc.blocks) {
        if (const auto *p = std::get_if<DocxParagraph>(&b)) {
            // Picks headings by their text, not by their level, so that the paragraph expected to
            // have level 0 is collected too.
            if (joined(p->runs).startsWith(u"Heading level"_s))
                headings.append(p->headingLevel);
            if (joined(p->runs).startsWith(u"Plain, "_s))
                formatted = p;
            for (const DocxRun &r : p->runs) {
                if (r.link)
                    links.append(*r.link);
            }
        } else if (const auto *i = std::get_if<DocxListItem>(&b)) {
            items.append({i->level, i->ordered});
        } else if (std::holds_alternative<DocxImage>(b)) {
            ++images;
        } else {
            table = &std::get<DocxTable>(b);
        }
    }
    EXPECT_EQ(headings, (QList<int>{1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(items, (QList<std::pair<int, bool>>{
                         {0, true}, {0, true}, {1, true}, {0, true}, {0, false}}));
    // Targets come back as written, whatever their scheme; the parser does not filter them.
    EXPECT_EQ(links, (QStringList{u"https://example.com/guide"_s, u"javascript:alert(1)"_s}));
    EXPECT_EQ(images, 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows.size(), 3);
    EXPECT_EQ(table->rows[2].cells.size(), 3) << "the one-cell row is padded";
    ASSERT_NE(formatted, nullptr);
    EXPECT_TRUE(joined(formatted->runs).contains(u"line\nafter break\tafter tab"_s));
}

TEST(DocxParser, ReadsAFileWrittenByAnOfficeSuite)
{
    // The office suite's own numbering, hyperlink and picture markup.
    const DocxDocument doc = parsedFixture("libreoffice.docx");
    QList<int> headings;
    QList<bool> ordered;
    QStringList links;
    int images = 0;
    for (const DocxBlock &b : doc.blocks) {
        if (const auto *p = std::get_if<DocxParagraph>(&b)) {
            // Picks headings by level here, so ordinary paragraphs drop out and no 0 can appear in
            // the list.
            if (p->headingLevel > 0)
                headings.append(p->headingLevel);
            for (const DocxRun &r : p->runs) {
                if (r.link)
                    links.append(*r.link);
            }
        } else if (const auto *i = std::get_if<DocxListItem>(&b)) {
            ordered.append(i->ordered);
        } else if (std::holds_alternative<DocxImage>(b)) {
            ++images;
        }
    }
    EXPECT_EQ(headings, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ordered, (QList<bool>{true, true, true, true, false}));
    EXPECT_EQ(links, (QStringList{u"https://example.com/guide"_s, u"javascript:alert(1)"_s}));
    EXPECT_EQ(images, 1);
}

// Going over the cap is no failure: the parse succeeds with the leading blocks and sets truncated.
// The expected text of the last block is tied to the value of kDocxMaxBlocks, so both have to
// change together.
TEST(DocxParser, StopsAtTheBlockCap)
{
    const DocxDocument doc = parsedFixture("blocks_6000.docx");
    EXPECT_EQ(doc.blocks.size(), kDocxMaxBlocks);
    EXPECT_TRUE(doc.truncated);
    EXPECT_EQ(joined(std::get<DocxParagraph>(doc.blocks.last()).runs), u"Line 5000"_s);
}

} // namespace
} // namespace tavrin
