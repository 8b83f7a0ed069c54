#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

namespace tavrin::markdown {

/// One piece of inline content. Containers (emphasis, strong, strikethrough,
/// links, images) hold their content in `children`; the leaves hold `text`.
/// Adjacent plain text is merged into one `Text` leaf.
struct MarkdownInline {
    enum class Kind : quint8 {
        Text,      ///< `text`: literal text, backslash escapes resolved
        Entity,    ///< `text`: an entity as written ("&amp;", "&#35;"); never decoded
        Code,      ///< `text`: the code span's content
        Html,      ///< `text`: a raw inline HTML tag as written ("<br>")
        SoftBreak, ///< a line end inside a paragraph
        LineBreak, ///< a hard line break (two blanks or "\" before the line end)
        Emphasis,
        Strong,
        Strikethrough,
        Link,  ///< `target`: the destination, `title`; children: the link text
        Image, ///< `target`: the source, `title`; children: the alternative text
    };

    Kind kind = Kind::Text;
    QString text;
    QString target;
    QString title;
    std::vector<MarkdownInline> children;

    bool operator==(const MarkdownInline &) const = default;
};

using MarkdownInlines = std::vector<MarkdownInline>;

/// One block. Top-level blocks are the entries of `MarkdownDocument::blocks`;
/// nested ones sit in `children`.
struct MarkdownBlock {
    enum class Kind : quint8 {
        Heading,   ///< `level` 1-6, `inlines` (ATX and underlined headings alike)
        Paragraph, ///< `inlines`
        List,      ///< `ordered`, `start`, `tight`; children: `ListItem`s
        ListItem,  ///< `task`; children: blocks. A tight item's text is a `Paragraph` too
        Quote,     ///< children: blocks
        Code,      ///< `text` (each line ended by "\n"), `info`, `fenced`
        Html,      ///< `text`: the raw HTML block as written
        Table,     ///< children: `TableRow`s, head row(s) first
        TableRow,  ///< `header`; children: `TableCell`s, one per column
        TableCell, ///< `align`, `inlines`
        ThematicBreak,
    };
    enum class Task : quint8 { None, Open, Done };
    enum class Align : quint8 { Default, Left, Center, Right };

    Kind kind = Kind::Paragraph;
    int level = 0;
    bool ordered = false;
    int start = 1;
    bool tight = true;
    Task task = Task::None;
    bool header = false;
    Align align = Align::Default;
    bool fenced = false;
    /// The first word of a fence's info string ("cpp" of "```cpp title"), as written.
    QString info;
    QString text;
    MarkdownInlines inlines;
    std::vector<MarkdownBlock> children;

    bool operator==(const MarkdownBlock &) const = default;
};

/// Where a top-level block came from, in UTF-16 units of the parsed text. The
/// ranges of a document follow each other without gaps: a block starts at the
/// beginning of its first line and owns the blank lines after it, the last one
/// reaches the end of the text.
struct MarkdownSourceRange {
    qsizetype begin = 0;
    qsizetype end = 0;

    bool operator==(const MarkdownSourceRange &) const = default;
};

/// A parsed text: `ranges[i]` is the source of `blocks[i]`.
struct MarkdownDocument {
    QList<MarkdownBlock> blocks;
    QList<MarkdownSourceRange> ranges;
};

/// Parses GitHub-flavoured Markdown (tables, task lists, strikethrough,
/// autolinks without angle brackets; raw HTML kept as HTML). Never fails: any
/// text is some Markdown, an unfinished construct (an open fence, a half
/// table) is read as CommonMark reads it. Runs in well under a millisecond per
/// kilobyte, on any thread.
MarkdownDocument parseMarkdown(QStringView text);

/// Parses `text`, a later version of `previousText` (whose parse is
/// `previous`), again only from the block before the top-level block in which
/// the two texts start to differ: the blocks before those are kept as they are
/// (a list can take in what follows it, so its block is read again). This fits a text
/// that grows at its end (a streamed answer). Two limits, both rare: a link
/// reference definition added further down does not reach the kept blocks, and
/// a block that holds no text at all (a rule, an empty heading) placed right
/// after a list ending in an empty item may be given a start too early.
MarkdownDocument reparseMarkdown(const MarkdownDocument &previous, QStringView previousText,
                                 QStringView text);

/// The index of the first top-level block that differs between the two lists
/// (by content, not by place), or the shorter list's size when one list starts
/// with the other. A view redraws from there.
qsizetype firstChangedBlock(const QList<MarkdownBlock> &before, const QList<MarkdownBlock> &after);

/// The text of inline content without its formatting: text, entities (as
/// written), code and HTML leaves in order, both kinds of break as "\n", an
/// image's alternative text.
QString plainText(const MarkdownInlines &inlines);

} // namespace tavrin::markdown
