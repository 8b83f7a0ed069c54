/*
 * Turns Markdown text into a tree of blocks and pairs each top-level block with the UTF-16 range
 * it came from. md4c walks the UTF-8 bytes and calls TreeBuilder, which stacks open blocks and
 * spans and notes which input bytes it was handed. From those notes blockStartLines works out
 * where the top-level blocks begin, utf16Offsets converts the positions, and parseFrom joins
 * blocks and ranges. reparseMarkdown uses the ranges of an earlier result to parse again only from
 * shortly before the first change. Blocks, sources and ranges are matched by index, so their order
 * must stay the same.
 */
#include "utils/markdown/markdown_document.h"

#include <QByteArray>

#include <md4c.h>

#include <algorithm>
#include <optional>

namespace tavrin::markdown {

namespace {

using Kind = MarkdownBlock::Kind;
using InlineKind = MarkdownInline::Kind;

// md4c ends the offsets of an attribute's pieces with the attribute's size, which is what stops
// the loop. Only a null character is replaced; other pieces are copied as they stand, so an entity
// in a link target keeps its source spelling.
QString attributeText(const MD_ATTRIBUTE &attribute)
{
    if (attribute.text == nullptr || attribute.size == 0) {
        return {};
    }
    QString out;
    for (int i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
        const MD_OFFSET from = attribute.substr_offsets[i];
        const MD_OFFSET to = attribute.substr_offsets[i + 1];
        if (attribute.substr_types[i] == MD_TEXT_NULLCHAR) {
            out += QChar::ReplacementCharacter;
        } else {
            out += QString::fromUtf8(attribute.text + from, static_cast<qsizetype>(to - from));
        }
    }
    return out;
}

struct OpenBlock {
    MarkdownBlock block;
    // A tight list item's text arrives without a paragraph around it.
    bool implicitParagraph = false;
};

// Where the source of one top-level block was seen: md4c reports no block
// offsets, but most of what it hands over points into the input.
struct SeenSource {
    // A half-open range: `last` points one past the furthest byte seen. Both stay null for a block
    // that brings no text, such as a thematic break.
    const char *first = nullptr;
    const char *last = nullptr;
    char fenceChar = 0;
};

// Receives the parser's callbacks in document order. m_open holds the blocks entered but not yet
// left, m_spans the inline spans open inside them. A finished piece moves into its parent, or into
// m_blocks when no parent is left. The input must outlive the collected sources, which are raw
// pointers into it.
class TreeBuilder {
public:
    TreeBuilder(const char *input, qsizetype size)
        : m_input(input)
        , m_inputEnd(input + size)
    {
    }

    // Both take methods move the result out, so call each once, after parsing has ended.
    std::vector<MarkdownBlock> takeBlocks() { return std::move(m_blocks); }
    std::vector<SeenSource> takeSources() { return std::move(m_sources); }

    int enterBlock(MD_BLOCKTYPE type, void *detail)
    {
        // The text of a tight list item may still sit in its implicit paragraph. Closing that
        // first makes a nested list the paragraph's sibling inside the item, not its child.
        closeImplicitParagraph();
        // The document and the table's head and body get no block, so rows become direct children
        // of the table. They return before a source is added below: the document is entered while
        // m_open is empty, and an entry for it would shift the sources against the blocks.
        switch (type) {
        case MD_BLOCK_DOC: return 0;
        case MD_BLOCK_THEAD: m_inTableHead = true; return 0;
        case MD_BLOCK_TBODY: m_inTableHead = false; return 0;
        default: break;
        }
        // One source for each top-level block, added on entry. Text of nested blocks widens the
        // same entry, because see() works on the last one.
        if (m_open.empty()) {
            m_sources.emplace_back();
        }
        MarkdownBlock block;
        switch (type) {
        case MD_BLOCK_QUOTE: block.kind = Kind::Quote; break;
        case MD_BLOCK_UL:
            block.kind = Kind::List;
            block.tight = static_cast<MD_BLOCK_UL_DETAIL *>(detail)->is_tight != 0;
            break;
        case MD_BLOCK_OL: {
            const auto *ol = static_cast<MD_BLOCK_OL_DETAIL *>(detail);
            block.kind = Kind::List;
            block.ordered = true;
            block.start = static_cast<int>(ol->start);
            block.tight = ol->is_tight != 0;
            break;
        }
        case MD_BLOCK_LI: {
            const auto *li = static_cast<MD_BLOCK_LI_DETAIL *>(detail);
            block.kind = Kind::ListItem;
            if (li->is_task != 0) {
                block.task =
                    li->task_mark == ' ' ? MarkdownBlock::Task::Open : MarkdownBlock::Task::Done;
            }
            break;
        }
        case MD_BLOCK_HR: block.kind = Kind::ThematicBreak; break;
        case MD_BLOCK_H:
            block.kind = Kind::Heading;
            block.level = static_cast<int>(static_cast<MD_BLOCK_H_DETAIL *>(detail)->level);
            break;
        case MD_BLOCK_CODE: {
            const auto *code = static_cast<MD_BLOCK_CODE_DETAIL *>(detail);
            block.kind = Kind::Code;
            block.fenced = code->fence_char != 0;
            block.info = attributeText(code->lang);
            // The info string stands on the opening fence line, so noting it places the block
            // there and not at its first line of code.
            seeAttribute(code->info);
            if (m_open.empty()) {
                m_sources.back().fenceChar = code->fence_char;
            }
            break;
        }
        case MD_BLOCK_HTML: block.kind = Kind::Html; break;
        case MD_BLOCK_P: block.kind = Kind::Paragraph; break;
        case MD_BLOCK_TABLE: block.kind = Kind::Table; break;
        case MD_BLOCK_TR:
            block.kind = Kind::TableRow;
            block.header = m_inTableHead;
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            block.kind = Kind::TableCell;
            block.align = alignOf(static_cast<MD_BLOCK_TD_DETAIL *>(detail)->align);
            break;
        default: block.kind = Kind::Paragraph; break;
        }
        m_open.push_back(OpenBlock{std::move(block), false});
        return 0;
    }

    int leaveBlock(MD_BLOCKTYPE type)
    {
        closeImplicitParagraph();
        // These opened no block on entry; closing one here would pop a block that is still being
        // filled.
        if (type == MD_BLOCK_DOC || type == MD_BLOCK_THEAD || type == MD_BLOCK_TBODY) {
            return 0;
        }
        closeBlock();
        return 0;
    }

    int enterSpan(MD_SPANTYPE type, void *detail)
    {
        openInlineHost();
        MarkdownInline span;
        switch (type) {
        case MD_SPAN_EM: span.kind = InlineKind::Emphasis; break;
        case MD_SPAN_STRONG: span.kind = InlineKind::Strong; break;
        case MD_SPAN_DEL: span.kind = InlineKind::Strikethrough; break;
        case MD_SPAN_CODE: span.kind = InlineKind::Code; break;
        case MD_SPAN_A: {
            const auto *a = static_cast<MD_SPAN_A_DETAIL *>(detail);
            span.kind = InlineKind::Link;
            span.target = attributeText(a->href);
            span.title = attributeText(a->title);
            seeAttribute(a->href);
            break;
        }
        case MD_SPAN_IMG: {
            const auto *img = static_cast<MD_SPAN_IMG_DETAIL *>(detail);
            span.kind = InlineKind::Image;
            span.target = attributeText(img->src);
            span.title = attributeText(img->title);
            seeAttribute(img->src);
            break;
        }
        default:
            // Extensions left off (underline, wiki links, LaTeX) never arrive.
            span.kind = InlineKind::Emphasis;
            break;
        }
        // A span joins its parent only when it ends, so what arrives meanwhile lands inside it.
        // With strong text inside emphasis, the strong span is appended to the emphasis first,
        // then the emphasis to the block.
        m_spans.push_back(std::move(span));
        return 0;
    }

    int leaveSpan()
    {
        if (m_spans.empty()) {
            return 0;
        }
        MarkdownInline span = std::move(m_spans.back());
        m_spans.pop_back();
        appendInline(std::move(span));
        return 0;
    }

    int text(MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size)
    {
        see(text, size);
        const QString value = QString::fromUtf8(text, static_cast<qsizetype>(size));
        // Code and HTML blocks keep their content as one string, joined from the pieces md4c
        // sends, and hold no inlines.
        if (!m_open.empty() && m_spans.empty()) {
            MarkdownBlock &top = m_open.back().block;
            if (top.kind == Kind::Code || top.kind == Kind::Html) {
                top.text += value;
                return 0;
            }
        }
        if (!m_spans.empty() && m_spans.back().kind == InlineKind::Code) {
            // A line end inside a code span reads as a blank.
            m_spans.back().text +=
                type == MD_TEXT_SOFTBR || type == MD_TEXT_BR ? QString(QChar(u' ')) : value;
            return 0;
        }
        openInlineHost();
        switch (type) {
        case MD_TEXT_NULLCHAR: appendText(QString(QChar::ReplacementCharacter)); break;
        case MD_TEXT_BR: appendInline(MarkdownInline{InlineKind::LineBreak, {}, {}, {}, {}}); break;
        case MD_TEXT_SOFTBR:
            appendInline(MarkdownInline{InlineKind::SoftBreak, {}, {}, {}, {}});
            break;
        case MD_TEXT_ENTITY:
            appendInline(MarkdownInline{InlineKind::Entity, value, {}, {}, {}});
            break;
        case MD_TEXT_HTML: appendInline(MarkdownInline{InlineKind::Html, value, {}, {}, {}}); break;
        default: appendText(value); break;
        }
        return 0;
    }

private:
    static MarkdownBlock::Align alignOf(MD_ALIGN align)
    {
        switch (align) {
        case MD_ALIGN_LEFT: return MarkdownBlock::Align::Left;
        case MD_ALIGN_CENTER: return MarkdownBlock::Align::Center;
        case MD_ALIGN_RIGHT: return MarkdownBlock::Align::Right;
        default: return MarkdownBlock::Align::Default;
        }
    }

    void see(const char *text, MD_SIZE size)
    {
        // Some pieces (a code line's "\n", resolved escapes) come from md4c's own buffers.
        if (m_sources.empty() || text < m_input || text + size > m_inputEnd || size == 0) {
            return;
        }
        // The range only widens, so the order of arrival does not matter: a link's target is noted
        // on entering the link, before its text, although it stands after the text in
        // "[text](target)".
        SeenSource &source = m_sources.back();
        if (source.first == nullptr || text < source.first) {
            source.first = text;
        }
        if (source.last == nullptr || text + size > source.last) {
            source.last = text + size;
        }
    }

    void seeAttribute(const MD_ATTRIBUTE &attribute) { see(attribute.text, attribute.size); }

    // Inline content goes into the innermost open block; a list item gets a
    // paragraph of its own first, so that every item holds blocks.
    void openInlineHost()
    {
        if (!m_open.empty() && m_open.back().block.kind == Kind::ListItem) {
            MarkdownBlock paragraph;
            paragraph.kind = Kind::Paragraph;
            m_open.push_back(OpenBlock{std::move(paragraph), true});
        }
    }

    void closeImplicitParagraph()
    {
        if (!m_open.empty() && m_open.back().implicitParagraph) {
            // Spans still open belong to this paragraph and must be in it before it is moved away.
            // Each leaveSpan pops one, so the loop ends.
            while (!m_spans.empty()) {
                leaveSpan();
            }
            closeBlock();
        }
    }

    void closeBlock()
    {
        if (m_open.empty()) {
            return;
        }
        MarkdownBlock block = std::move(m_open.back().block);
        m_open.pop_back();
        // With no parent left, this is a top-level block. It gets the same index in m_blocks as
        // the source that was added when it was entered.
        if (m_open.empty()) {
            m_blocks.push_back(std::move(block));
        } else {
            m_open.back().block.children.push_back(std::move(block));
        }
    }

    // The innermost span comes before the block. The pointer leads into an element of one of the
    // stacks, so use it before either changes. It is null when nothing is open, and the callers
    // then drop the piece.
    MarkdownInlines *currentInlines()
    {
        if (!m_spans.empty()) {
            return &m_spans.back().children;
        }
        if (!m_open.empty()) {
            return &m_open.back().block.inlines;
        }
        return nullptr;
    }

    void appendInline(MarkdownInline piece)
    {
        if (MarkdownInlines *target = currentInlines()) {
            target->push_back(std::move(piece));
        }
    }

    void appendText(const QString &value)
    {
        MarkdownInlines *target = currentInlines();
        if (target == nullptr) {
            return;
        }
        // md4c may send one run of text in several pieces, for instance around a backslash escape;
        // they are joined into a single Text inline. An entity or a break in between keeps them
        // apart.
        if (!target->empty() && target->back().kind == InlineKind::Text) {
            target->back().text += value;
        } else {
            target->push_back(MarkdownInline{InlineKind::Text, value, {}, {}, {}});
        }
    }

    const char *m_input;
    const char *m_inputEnd;
    std::vector<OpenBlock> m_open;
    MarkdownInlines m_spans;
    std::vector<MarkdownBlock> m_blocks;
    std::vector<SeenSource> m_sources;
    bool m_inTableHead = false;
};

// The input's lines, in bytes: md4c ends a line at "\n", "\r\n" or a lone "\r".
class LineIndex {
public:
    explicit LineIndex(const QByteArray &utf8)
        : m_text(utf8)
    {
        m_starts.push_back(0);
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const char c = utf8[i];
            if (c == '\n' || (c == '\r' && (i + 1 >= utf8.size() || utf8[i + 1] != '\n'))) {
                m_starts.push_back(i + 1);
            }
        }
    }

    qsizetype count() const { return static_cast<qsizetype>(m_starts.size()); }
    // A line past the last one starts at the end of the text, which lets line() ask for
    // start(index + 1) on the last line too.
    qsizetype start(qsizetype line) const
    {
        return line >= count() ? m_text.size() : m_starts[line];
    }

    qsizetype lineOf(qsizetype offset) const
    {
        const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
        return static_cast<qsizetype>(it - m_starts.begin()) - 1;
    }

    QByteArrayView line(qsizetype index) const
    {
        const qsizetype from = start(index);
        qsizetype to = start(index + 1);
        while (to > from && (m_text[to - 1] == '\n' || m_text[to - 1] == '\r')) {
            --to;
        }
        return QByteArrayView(m_text).sliced(from, to - from);
    }

    bool isBlank(qsizetype index) const
    {
        // The line comes without its ending, and an empty one counts as blank, since all_of holds
        // for an empty range.
        const QByteArrayView text = line(index);
        return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
    }

    // A top-level fence line: up to three blanks, then three or more of the fence character.
    bool isFence(qsizetype index, char fenceChar) const
    {
        const QByteArrayView text = line(index);
        qsizetype i = 0;
        while (i < text.size() && i < 3 && text[i] == ' ') {
            ++i;
        }
        qsizetype run = 0;
        while (i + run < text.size() && text[i + run] == fenceChar) {
            ++run;
        }
        // What follows the run is not looked at, so an opening line with an info string matches as
        // well.
        return run >= 3;
    }

private:
    const QByteArray &m_text;
    std::vector<qsizetype> m_starts;
};

// The first line of each top-level block, from what md4c pointed at; a block
// md4c gave no text of starts on the first non-blank line after the one
// before it.
std::vector<qsizetype> blockStartLines(const QByteArray &utf8,
                                       const std::vector<SeenSource> &sources,
                                       const std::vector<MarkdownBlock> &blocks)
{
    const LineIndex lines(utf8);
    std::vector<qsizetype> starts;
    qsizetype previousLastLine = -1;
    for (std::size_t i = 0; i < sources.size() && i < blocks.size(); ++i) {
        const SeenSource &source = sources[i];
        const bool fenced = blocks[i].kind == Kind::Code && blocks[i].fenced;
        qsizetype first = -1;
        qsizetype last = -1;
        if (source.first != nullptr) {
            first = lines.lineOf(source.first - utf8.constData());
            // `last` is one past the end; subtracting one gives the line of the last byte seen,
            // not of the byte after it.
            last = lines.lineOf(source.last - utf8.constData() - 1);
            if (fenced && !lines.isFence(first, source.fenceChar)) {
                qsizetype opening = first - 1;
                while (opening > previousLastLine && !lines.isFence(opening, source.fenceChar)) {
                    --opening;
                }
                first = std::max(opening, previousLastLine + 1);
            }
        } else {
            first = previousLastLine + 1;
            while (first < lines.count() - 1 && lines.isBlank(first)) {
                ++first;
            }
            last = first;
        }
        // Lines md4c hands nothing of: a heading's underline, a table's
        // delimiter row when no body row follows.
        const MarkdownBlock &block = blocks[i];
        // A heading that does not begin with "#" is an underlined one, so it takes one more line.
        // A table with a single child has only its header row and takes the delimiter row the same
        // way; with body rows, `last` is already below it.
        if (block.kind == Kind::Heading && !lines.line(first).trimmed().startsWith('#')) {
            last = std::min(last + 1, lines.count() - 1);
        } else if (block.kind == Kind::Table && block.children.size() <= 1) {
            last = std::min(last + 1, lines.count() - 1);
        }
        // The closing fence brings no text either, so it is looked for below the last line of
        // code. A block that is never closed runs to the end of the text, and the limit then picks
        // the last line.
        if (fenced) {
            qsizetype closing = last + 1;
            while (closing < lines.count() && !lines.isFence(closing, source.fenceChar)) {
                ++closing;
            }
            last = std::min(closing, lines.count() - 1);
        }
        // Starts must not fall from one block to the next: utf16Offsets walks forward only, and a
        // range ends where the next one begins.
        first = std::max(first, previousLastLine + 1);
        starts.push_back(lines.start(first));
        previousLastLine = std::max(last, first);
    }
    return starts;
}

// UTF-16 positions of ascending byte offsets of a UTF-8 text.
std::vector<qsizetype> utf16Offsets(const QByteArray &utf8,
                                    const std::vector<qsizetype> &byteOffsets)
{
    std::vector<qsizetype> out;
    out.reserve(byteOffsets.size());
    qsizetype units = 0;
    qsizetype byte = 0;
    // `byte` and `units` carry on from one target to the next, so the text is walked once. This is
    // why the offsets have to ascend.
    for (const qsizetype target : byteOffsets) {
        for (; byte < target && byte < utf8.size(); ++byte) {
            const auto c = static_cast<unsigned char>(utf8[byte]);
            // Continuation bytes add nothing, and a lead byte from 0xF0 up starts a four-byte
            // character, which takes two UTF-16 units. After "a", "é" and an emoji (1 + 2 + 4
            // bytes), byte offset 7 becomes position 1 + 1 + 2 = 4.
            if ((c & 0xC0) != 0x80) {
                units += c >= 0xF0 ? 2 : 1;
            }
        }
        out.push_back(units);
    }
    return out;
}

MarkdownDocument parseFrom(QStringView text, qsizetype from)
{
    const QByteArray utf8 = text.sliced(from).toUtf8();
    TreeBuilder builder(utf8.constData(), utf8.size());

    MD_PARSER parser{};
    parser.abi_version = 0;
    parser.flags = MD_DIALECT_GITHUB;
    // md4c takes plain function pointers, so the lambdas capture nothing and reach the builder
    // through `user`, the last argument of md_parse. The builder's methods return 0, as any other
    // value would stop the parse.
    parser.enter_block = [](MD_BLOCKTYPE type, void *detail, void *user) {
        return static_cast<TreeBuilder *>(user)->enterBlock(type, detail);
    };
    parser.leave_block = [](MD_BLOCKTYPE type, void *, void *user) {
        return static_cast<TreeBuilder *>(user)->leaveBlock(type);
    };
    parser.enter_span = [](MD_SPANTYPE type, void *detail, void *user) {
        return static_cast<TreeBuilder *>(user)->enterSpan(type, detail);
    };
    parser.leave_span = [](MD_SPANTYPE, void *, void *user) {
        return static_cast<TreeBuilder *>(user)->leaveSpan();
    };
    parser.text = [](MD_TEXTTYPE type, const MD_CHAR *chars, MD_SIZE size, void *user) {
        return static_cast<TreeBuilder *>(user)->text(type, chars, size);
    };
    md_parse(utf8.constData(), static_cast<MD_SIZE>(utf8.size()), &parser, &builder);

    std::vector<MarkdownBlock> blocks = builder.takeBlocks();
    // The sources point into `utf8`, which therefore has to stay alive and unchanged up to here.
    const std::vector<qsizetype> starts =
        utf16Offsets(utf8, blockStartLines(utf8, builder.takeSources(), blocks));

    MarkdownDocument document;
    document.blocks.reserve(static_cast<qsizetype>(blocks.size()));
    document.ranges.reserve(static_cast<qsizetype>(blocks.size()));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // The first block owns the blank lines before it, so the ranges cover the whole text.
        const qsizetype begin = i == 0 ? 0 : i < starts.size() ? starts[i] : text.size() - from;
        // A range runs to the start of the next block, so blank lines after a block belong to it,
        // and the last range reaches the end of the text. Adding `from` makes the positions count
        // from the start of the whole text.
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : text.size() - from;
        document.blocks.push_back(std::move(blocks[i]));
        document.ranges.push_back(MarkdownSourceRange{from + begin, from + end});
    }
    return document;
}

} // namespace

MarkdownDocument parseMarkdown(QStringView text)
{
    return parseFrom(text, 0);
}

// `previous` must be the result for `previousText`, because its ranges are read as positions in
// that text. Blocks well before the first change are taken over, and the rest is parsed anew.
MarkdownDocument reparseMarkdown(const MarkdownDocument &previous, QStringView previousText,
                                 QStringView text)
{
    if (previous.blocks.size() != previous.ranges.size() || previous.blocks.isEmpty()) {
        return parseMarkdown(text);
    }
    const auto mismatch =
        std::mismatch(previousText.begin(), previousText.end(), text.begin(), text.end());
    // The length of the common beginning. Up to here both texts are equal, so ranges that end
    // before it hold for the new text as well.
    const qsizetype common = mismatch.first - previousText.begin();
    if (common == previousText.size() && common == text.size()) {
        return previous;
    }
    // The block that holds the first change, or the one it follows: text added
    // right after a block can still belong to it (a table row, an underline).
    qsizetype first = 0;
    while (first + 1 < previous.ranges.size() && previous.ranges[first].end < common) {
        ++first;
    }
    // The block before it too: a list takes in an item after blank lines.
    --first;
    // A change in block 3 leaves `first` at 2: blocks 0 and 1 are kept and parsing starts at block
    // 2. A change in block 0 or 1 leaves nothing to keep.
    if (first <= 0) {
        return parseMarkdown(text);
    }
    // This block begins no later than the first change, so its start is a valid position in the
    // new text too, even when that is shorter.
    MarkdownDocument tail = parseFrom(text, previous.ranges[first].begin);
    MarkdownDocument document;
    document.blocks = previous.blocks.first(first);
    document.ranges = previous.ranges.first(first);
    document.blocks.append(std::move(tail.blocks));
    document.ranges.append(std::move(tail.ranges));
    return document;
}

// Compares the blocks pairwise from the front. When one list is the beginning of the other, the
// result is the shorter length, and for equal lists it is their size, so check it before using it
// as an index.
qsizetype firstChangedBlock(const QList<MarkdownBlock> &before, const QList<MarkdownBlock> &after)
{
    const auto mismatch = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
    return mismatch.first - before.begin();
}

// Spans such as links, images and emphasis add the text of their children, without target or
// title. Entities come out as they are stored, not decoded, and both kinds of break become a line
// feed.
QString plainText(const MarkdownInlines &inlines)
{
    QString out;
    for (const MarkdownInline &piece : inlines) {
        switch (piece.kind) {
        case InlineKind::Text:
        case InlineKind::Entity:
        case InlineKind::Code:
        case InlineKind::Html: out += piece.text; break;
        case InlineKind::SoftBreak:
        case InlineKind::LineBreak: out += u'\n'; break;
        default: out += plainText(piece.children); break;
        }
    }
    return out;
}

} // namespace tavrin::markdown
