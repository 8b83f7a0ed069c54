/*
 * Checks the Markdown parser by writing its trees as short strings and comparing those. One table
 * of texts feeds four tests: the expected tree, agreement with cmark on the blocks, the source
 * range of each block, and text that grows step by step. outline() writes blocks and inline
 * formatting in full, while shape() keeps only the block names that both parsers can give. A new
 * row in the table therefore runs through all four tests, and must opt out of the cmark comparison
 * if it uses tables.
 */
#include "support/case_name.h"
#include "support/qt_printers.h"
#include "utils/markdown/markdown_document.h"

#include <QStringList>

#include <cmark.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::markdown {
namespace {

using Kind = MarkdownBlock::Kind;
using InlineKind = MarkdownInline::Kind;

// A compact outline of a tree: blocks as name(children), inline formatting as
// name(content), entities and raw HTML in braces, "/" a soft and "//" a hard break.
QString outline(const MarkdownInlines &inlines)
{
    QString out;
    for (const MarkdownInline &piece : inlines) {
        // There is no default, so a compiler that warns about unhandled enumerators points here
        // when a kind is added.
        switch (piece.kind) {
        case InlineKind::Text: out += piece.text; break;
        // The braces show that an entity came through undecoded: "&amp;" in the source is written
        // as {&amp;}, unlike an escaped "\&amp;", which is plain text.
        case InlineKind::Entity:
        case InlineKind::Html: out += u'{' + piece.text + u'}'; break;
        case InlineKind::Code: out += u'`' + piece.text + u'`'; break;
        case InlineKind::SoftBreak: out += u"/"_s; break;
        case InlineKind::LineBreak: out += u"//"_s; break;
        case InlineKind::Emphasis: out += u"em("_s + outline(piece.children) + u')'; break;
        case InlineKind::Strong: out += u"strong("_s + outline(piece.children) + u')'; break;
        case InlineKind::Strikethrough: out += u"del("_s + outline(piece.children) + u')'; break;
        case InlineKind::Link:
            out += u"a["_s + piece.target +
                   (piece.title.isEmpty() ? u""_s : u" \""_s + piece.title + u'"') + u"]("_s +
                   outline(piece.children) + u')';
            break;
        case InlineKind::Image:
            out += u"img["_s + piece.target + u"]("_s + outline(piece.children) + u')';
            break;
        }
    }
    return out;
}

// Declared ahead because the overload for a list of blocks and the one for a single block call
// each other.
QString outline(const MarkdownBlock &block);

QString outline(const std::vector<MarkdownBlock> &blocks)
{
    // An empty list gives an empty string, which is what the rows for empty and blank texts
    // expect.
    QStringList parts;
    for (const MarkdownBlock &block : blocks) {
        parts << outline(block);
    }
    return parts.join(u' ');
}

QString outline(const MarkdownBlock &block)
{
    // Indexed by the numeric value of the cell's alignment, so the order must follow that enum:
    // none, left, centre, right. A column under :---: is written with ^.
    static const char *const kAlignNames[] = {"", "<", "^", ">"};
    switch (block.kind) {
    case Kind::Heading: return u"h%1(%2)"_s.arg(block.level).arg(outline(block.inlines));
    case Kind::Paragraph: return u"p("_s + outline(block.inlines) + u')';
    case Kind::List:
        // A list that starts at 3 and has a blank line between its items becomes ol3~loose(...); a
        // tight bullet list is just ul(...).
        return (block.ordered ? u"ol%1"_s.arg(block.start) : u"ul"_s) +
               (block.tight ? u""_s : u"~loose"_s) + u'(' + outline(block.children) + u')';
    case Kind::ListItem: {
        const QString task = block.task == MarkdownBlock::Task::None   ? QString()
                             : block.task == MarkdownBlock::Task::Open ? u"[ ]"_s
                                                                       : u"[x]"_s;
        return u"li"_s + task + u'(' + outline(block.children) + u')';
    }
    case Kind::Quote: return u"quote("_s + outline(block.children) + u')';
    case Kind::Code:
        // Works on a copy, since replace() changes the string in place. Line feeds become a
        // visible backslash and n, which keeps the outline on one line.
        return (block.fenced ? u"fence"_s : u"code"_s) +
               (block.info.isEmpty() ? u""_s : u'{' + block.info + u'}') + u'(' +
               QString(block.text).replace(u'\n', u"\\n"_s) + u')';
    case Kind::Html: return u"html("_s + QString(block.text).replace(u'\n', u"\\n"_s) + u')';
    case Kind::Table: return u"table("_s + outline(block.children) + u')';
    case Kind::TableRow:
        return (block.header ? u"head("_s : u"row("_s) + outline(block.children) + u')';
    case Kind::TableCell:
        return QString::fromLatin1(kAlignNames[static_cast<int>(block.align)]) + u'|' +
               outline(block.inlines) + u'|';
    case Kind::ThematicBreak: return u"hr"_s;
    }
    return {};
}

// The document holds its top-level blocks in a QList, while nested blocks come in a std::vector.
// Copying into a vector lets one overload do the joining.
QString outline(const QList<MarkdownBlock> &blocks)
{
    return outline(std::vector<MarkdownBlock>(blocks.begin(), blocks.end()));
}

// The block structure alone, in names both parsers share.
QString shape(const MarkdownBlock &block)
{
    QStringList children;
    for (const MarkdownBlock &child : block.children) {
        children << shape(child);
    }
    const QString inside = children.isEmpty() ? QString() : u'(' + children.join(u' ') + u')';
    // The words returned here must match those of the cmark overload below letter for letter,
    // because the two results are compared as strings. Inline content is left out: a paragraph is
    // only "paragraph".
    switch (block.kind) {
    case Kind::Heading: return u"heading%1"_s.arg(block.level);
    case Kind::Paragraph: return u"paragraph"_s;
    case Kind::List: return (block.ordered ? u"ordered"_s : u"bullet"_s) + inside;
    case Kind::ListItem: return u"item"_s + inside;
    case Kind::Quote: return u"quote"_s + inside;
    case Kind::Code: return u"code"_s;
    case Kind::Html: return u"html"_s;
    case Kind::ThematicBreak: return u"hr"_s;
    // Table blocks end up here. cmark's core has no tables, so rows that contain one set
    // commonMarkBlocks to false.
    default: return u"other"_s;
    }
}

QString shape(cmark_node *node)
{
    QStringList children;
    for (cmark_node *child = cmark_node_first_child(node); child != nullptr;
         child = cmark_node_next(child)) {
        // cmark keeps blocks and inlines in the same child list and numbers the inline types after
        // the block types, so this test lets only blocks through.
        if (cmark_node_get_type(child) < CMARK_NODE_FIRST_INLINE) {
            children << shape(child);
        }
    }
    const QString inside = children.isEmpty() ? QString() : u'(' + children.join(u' ') + u')';
    switch (cmark_node_get_type(node)) {
    case CMARK_NODE_HEADING: return u"heading%1"_s.arg(cmark_node_get_heading_level(node));
    case CMARK_NODE_PARAGRAPH: return u"paragraph"_s;
    case CMARK_NODE_LIST:
        return (cmark_node_get_list_type(node) == CMARK_ORDERED_LIST ? u"ordered"_s : u"bullet"_s) +
               inside;
    case CMARK_NODE_ITEM: return u"item"_s + inside;
    case CMARK_NODE_BLOCK_QUOTE: return u"quote"_s + inside;
    case CMARK_NODE_CODE_BLOCK: return u"code"_s;
    case CMARK_NODE_HTML_BLOCK: return u"html"_s;
    case CMARK_NODE_THEMATIC_BREAK: return u"hr"_s;
    default: return u"other"_s;
    }
}

QString cmarkShape(const QString &text)
{
    // Kept in a variable so that the bytes outlive the parse call. The size is passed as well, so
    // a NUL character inside the text does not cut it short.
    const QByteArray utf8 = text.toUtf8();
    cmark_node *document =
        cmark_parse_document(utf8.constData(), static_cast<size_t>(utf8.size()), CMARK_OPT_DEFAULT);
    QStringList blocks;
    for (cmark_node *child = cmark_node_first_child(document); child != nullptr;
         child = cmark_node_next(child)) {
        blocks << shape(child);
    }
    // Frees the whole tree, so the shapes have to be collected before this. They are plain strings
    // and hold no pointer into it.
    cmark_node_free(document);
    return blocks.join(u' ');
}

struct ParseCase {
    const char *name;
    QString text;
    // The outline() of the top-level blocks, separated by single spaces.
    QString expected;
    /// The text uses nothing beyond CommonMark's blocks, so cmark must see the same blocks.
    bool commonMarkBlocks = true;
};

class MarkdownParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MarkdownParse, GivesTheBlockTree)
{
    EXPECT_EQ(outline(parseMarkdown(GetParam().text).blocks), GetParam().expected);
}

TEST_P(MarkdownParse, SeesTheBlocksCmarkSees)
{
    // A row that opts out counts as passed here; the other three tests still run on it.
    if (!GetParam().commonMarkBlocks) {
        return;
    }
    QStringList ours;
    for (const MarkdownBlock &block : parseMarkdown(GetParam().text).blocks) {
        ours << shape(block);
    }
    EXPECT_EQ(ours.join(u' '), cmarkShape(GetParam().text));
}

// The ranges follow each other from the first character to the last, each
// starts a line, and parsing from any block's start gives the same blocks.
TEST_P(MarkdownParse, EachBlockReparsesFromItsStart)
{
    const QString &text = GetParam().text;
    const MarkdownDocument document = parseMarkdown(text);
    // Stops the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(document.ranges.size(), document.blocks.size());
    qsizetype expectedBegin = 0;
    for (qsizetype i = 0; i < document.ranges.size(); ++i) {
        const MarkdownSourceRange range = document.ranges[i];
        // Ranges leave no gap, so blank lines belong to a block too. With "\n\n---" the first
        // range starts at 0, not at the rule.
        EXPECT_EQ(range.begin, expectedBegin) << "block " << i;
        EXPECT_TRUE(range.begin == 0 || text[range.begin - 1] == u'\n') << "block " << i;
        EXPECT_LT(range.begin, range.end) << "block " << i;
        expectedBegin = range.end;
        // Reparsing from a block's start is what makes it possible to keep the blocks before a
        // change, so nothing earlier may influence the result.
        const QList<MarkdownBlock> tail =
            parseMarkdown(QStringView(text).sliced(range.begin)).blocks;
        EXPECT_EQ(outline(tail), outline(document.blocks.sliced(i))) << "from block " << i;
    }
    // Empty and blank texts have no blocks and therefore no last range to check.
    if (!document.ranges.isEmpty()) {
        EXPECT_EQ(document.ranges.back().end, text.size());
    }
}

// A text that arrives a character at a time, reparsed from its changed block
// at every step, always reads as the whole text parsed afresh.
TEST_P(MarkdownParse, StreamedTextReparsesToTheSameTree)
{
    const QString &text = GetParam().text;
    MarkdownDocument document;
    QString shown;
    for (qsizetype length = 1; length <= text.size(); ++length) {
        // Cutting here would leave half a character. An emoji such as 👍 takes two QChars, so the
        // step at its first half is skipped and the next step adds both.
        if (text[length - 1].isHighSurrogate()) {
            continue;
        }
        const QString next = text.first(length);
        // The old document, the text it was parsed from and the new text belong together, so shown
        // moves on only after this call.
        document = reparseMarkdown(document, shown, next);
        shown = next;
        const MarkdownDocument fresh = parseMarkdown(next);
        // Stops at the first prefix that differs, since each later step builds on this document.
        ASSERT_EQ(outline(document.blocks), outline(fresh.blocks))
            << "after " << length << " characters";
        ASSERT_EQ(document.ranges, fresh.ranges) << "after " << length << " characters";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MarkdownParse,
    ::testing::Values(
        ParseCase{"headings", u"# One\n\nTitle\n===\n\nSub\n---\n###### Six #\n#\n"_s,
                  u"h1(One) h1(Title) h2(Sub) h6(Six) h1()"_s},
        ParseCase{
            "inline_spans",
            u"Some *em*, **strong**, `co de`, ~~gone~~, [link](https://x.test \"T\") and "
            "![alt *x*](p.png)\nnext  \nhard\\\nagain"_s,
            u"p(Some em(em), strong(strong), `co de`, del(gone), a[https://x.test \"T\"](link) and "
            "img[p.png](alt em(x))/next//hard//again)"_s},
        ParseCase{"nested_formatting", u"***both*** and **a *b* c**"_s,
                  u"p(em(strong(both)) and strong(a em(b) c))"_s},
        ParseCase{"task_list", u"- [ ] open\n- [x] done\n- [X] also\n- plain\n"_s,
                  u"ul(li[ ](p(open)) li[x](p(done)) li[x](p(also)) li(p(plain)))"_s},
        ParseCase{"ordered_loose", u"3. one\n\n4. two\n   more\n"_s,
                  u"ol3~loose(li(p(one)) li(p(two/more)))"_s},
        ParseCase{"nested_in_quote", u"> quote\n> - a\n>   - b\n>\n> > deeper\n"_s,
                  u"quote(p(quote) ul(li(p(a) ul(li(p(b))))) quote(p(deeper)))"_s},
        ParseCase{"tight_item_text_around_list", u"- a\n  - b\n- c\n"_s,
                  u"ul(li(p(a) ul(li(p(b)))) li(p(c)))"_s},
        ParseCase{"fence_with_info", u"```cpp title=x\nint x;\n\n  y\n```\nafter\n"_s,
                  u"fence{cpp}(int x;\\n\\n  y\\n) p(after)"_s},
        ParseCase{"tilde_fence_around_backticks", u"~~~\n```\n~~~\n"_s, u"fence(```\\n)"_s},
        ParseCase{"dangling_fence", u"Intro\n\n```python\nprint(1)\n\nstill code"_s,
                  u"p(Intro) fence{python}(print(1)\\n\\nstill code\\n)"_s},
        ParseCase{"empty_fences", u"```\n```\n\n```\n```\ntext"_s, u"fence() fence() p(text)"_s},
        ParseCase{"indented_code", u"    indented\n    code\n\npara"_s,
                  u"code(indented\\ncode\\n) p(para)"_s},
        ParseCase{"rules_between_blocks", u"a\n\n---\n***\n\n- - -\nb\n___"_s,
                  u"p(a) hr hr hr p(b) hr"_s},
        ParseCase{
            "table_with_alignment",
            u"| No. | Pros | Cons |\n|:---|:---:|---:|\n| 1 | fast | *new* |\n| 2 |\n| 3 | a | b | extra |\nafter"_s,
            u"table(head(<|No.| ^|Pros| >|Cons|) row(<|1| ^|fast| >|em(new)|) row(<|2| ^|| >||) "
            "row(<|3| ^|a| >|b|) row(<|after| ^|| >||))"_s,
            false},
        ParseCase{"table_without_body", u"| a | b |\n|---|---|\n\n---\n"_s,
                  u"table(head(|a| |b|)) hr"_s, false},
        ParseCase{"broken_table", u"| a | b |\n| - |\n| 1 | 2 |"_s,
                  u"p(| a | b |/| - |/| 1 | 2 |)"_s},
        // md4c takes the columns from the delimiter row, where GitHub wants both rows alike.
        ParseCase{"half_table_while_streaming", u"| a | b |\n|---"_s, u"table(head(|a|))"_s, false},
        ParseCase{"unclosed_emphasis", u"**bold never closes and *em too\n\n_x"_s,
                  u"p(**bold never closes and *em too) p(_x)"_s},
        ParseCase{"entities_handed_through", u"Tom &amp; Jerry &middot; A&B &copy; &#35; &bogus;"_s,
                  u"p(Tom {&amp;} Jerry {&middot;} A&B {&copy;} {&#35;} {&bogus;})"_s},
        ParseCase{"escapes", u"\\*not em\\* \\&amp; 1\\. x"_s, u"p(*not em* &amp; 1. x)"_s},
        ParseCase{
            "autolinks",
            u"see www.example.com, https://x.test/a?b=1 and mail@example.com or <https://y.test>"_s,
            u"p(see a[http://www.example.com](www.example.com), "
            u"a[https://x.test/a?b=1](https://x.test/a?b=1) "
            "and a[mailto:mail@example.com](mail@example.com) or a[https://y.test](https://y.test))"_s},
        ParseCase{"html", u"<div>\nraw\n</div>\n\ntext <br> more"_s,
                  u"html(<div>\\nraw\\n</div>\\n) p(text {<br>} more)"_s},
        ParseCase{"burmese", u"## မင်္ဂလာပါ\n\nအစည်းအဝေး **မှတ်တမ်း**\n\n- ဆုံးဖြတ်ချက်\n"_s,
                  u"h2(မင်္ဂလာပါ) p(အစည်းအဝေး strong(မှတ်တမ်း)) ul(li(p(ဆုံးဖြတ်ချက်)))"_s},
        ParseCase{
            "emoji", u"👍 *ok* 🎉\n\n- 🚀 launch\n\n> 👩‍👩‍👧 family\n"_s,
            u"p(👍 em(ok) 🎉) ul(li(p(🚀 launch))) quote(p(👩‍👩‍👧 family))"_s},
        ParseCase{"windows_line_ends", u"# A\r\n\r\n```\r\nx\r\n```\r\nb\r\nc"_s,
                  u"h1(A) fence(x\\n) p(b/c)"_s},
        ParseCase{"nul_character", u"a"_s + QChar(u'\0') + u"b"_s, u"p(a\uFFFDb)"_s},
        ParseCase{"empty", QString(), QString()},
        ParseCase{"blank_only", u"\n  \n\t\n"_s, QString()},
        ParseCase{"blank_lines_first", u"\n\n---\n\n\n# a\n\n  \n```\nx"_s,
                  u"hr h1(a) fence(x\\n)"_s}),
    test::CaseName{});

// The new text only adds to the old one, yet it changes an existing block: "- b" joins the list.
// The first changed block is therefore 2, the list itself, and not 3, the new paragraph.
TEST(MarkdownReparse, KeepsTheBlocksBeforeTheChange)
{
    const QString before = u"# Title\n\nFirst\n\n- a\n"_s;
    const QString after = u"# Title\n\nFirst\n\n- a\n- b\n\nNew"_s;
    const MarkdownDocument previous = parseMarkdown(before);
    const MarkdownDocument document = reparseMarkdown(previous, before, after);
    EXPECT_EQ(outline(document.blocks), u"h1(Title) p(First) ul(li(p(a)) li(p(b))) p(New)"_s);
    EXPECT_EQ(firstChangedBlock(previous.blocks, document.blocks), 2);
    // Ranges must be offsets into the new text, both for the block that was parsed again and for
    // the added one.
    EXPECT_EQ(document.ranges[2].begin, after.indexOf(u"- a"));
    EXPECT_EQ(document.ranges[3].begin, after.indexOf(u"New"));
}

// The edit makes the middle paragraph two characters longer, so the last block moves from offset
// 20 to 22. Its text is the same as before, and only the comparison of ranges would show an offset
// left over from the old document.
TEST(MarkdownReparse, AnEditInsideAnEarlierBlockReparsesFromThere)
{
    const QString before = u"Para one\n\nPara two\n\nPara three"_s;
    const QString after = u"Para one\n\nPara **2**\n\nPara three"_s;
    const MarkdownDocument document = reparseMarkdown(parseMarkdown(before), before, after);
    EXPECT_EQ(outline(document.blocks), u"p(Para one) p(Para strong(2)) p(Para three)"_s);
    EXPECT_EQ(document.ranges, parseMarkdown(after).ranges);
}

// Markers disappear, but the entity stays as written. A soft break becomes a line feed, a link
// gives its text and an image its alternative text, both without their targets.
TEST(MarkdownPlainText, JoinsTheLeavesWithoutFormatting)
{
    const MarkdownDocument document =
        parseMarkdown(u"**Key Note By:** Ann &amp; *Bo*\n`x` [l](u) ![i](s)"_s);
    ASSERT_EQ(document.blocks.size(), 1);
    EXPECT_EQ(plainText(document.blocks[0].inlines), u"Key Note By: Ann &amp; Bo\nx l i"_s);
}

} // namespace
} // namespace tavrin::markdown
