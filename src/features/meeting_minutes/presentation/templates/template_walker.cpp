/*
 * Maps the top-level blocks of a parsed Markdown text onto the house-style blocks that the
 * document view draws. `TemplateWalker` goes through the nodes from left to right: each step
 * consumes one or more of them, appends the resulting blocks and returns the index where the next
 * step starts. The only state carried between steps is the title of the last level-2 heading,
 * which decides how bold-led paragraphs are read. `TemplateWalk` stores the blocks alongside the
 * node range and title each one started from. `rewalk` uses those records to keep the blocks well
 * before a change and to resume in the middle of a text with the right title.
 */
#include "features/meeting_minutes/presentation/templates/template_walker.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using markdown::MarkdownBlock;
using markdown::MarkdownInline;
using markdown::MarkdownInlines;
using MdKind = MarkdownBlock::Kind;
using MdInlineKind = MarkdownInline::Kind;

// The marker words of the grammar are the same in every interface language.
constexpr QStringView kGoalMarker = u"Goal:";
// Compared for equality with the whole trimmed label, whereas the goal marker only has to end it:
// "Project Goal:" still makes a call-out, but "Final Key Note By:" makes no sign-off.
constexpr QStringView kSignOffMarker = u"Key Note By:";
constexpr QStringView kDecisionSection = u"Key Decisions";
constexpr QStringView kOptionGroup = u"Option/Proposal";

// Only these two entities are turned back, and only in inline text and
// section headings; every other entity is shown as it was written.
QString unescapeEntity(const QString &entity)
{
    if (entity == u"&middot;")
        return u"·"_s;
    if (entity == u"&amp;")
        return u"&"_s;
    return entity;
}

// Flattens inline content by recursion: bold, emphasis and links fall to the default case and give
// the text of their children. Soft and hard breaks both become a line feed, which `signOff` later
// splits on. With `unescape` false, entities stay as written.
QString textOf(const MarkdownInlines &inlines, bool unescape)
{
    QString out;
    for (const MarkdownInline &piece : inlines) {
        switch (piece.kind) {
        case MdInlineKind::Entity: out += unescape ? unescapeEntity(piece.text) : piece.text; break;
        case MdInlineKind::Text:
        case MdInlineKind::Code:
        case MdInlineKind::Html: out += piece.text; break;
        case MdInlineKind::SoftBreak:
        case MdInlineKind::LineBreak: out += u'\n'; break;
        default: out += textOf(piece.children, unescape); break;
        }
    }
    return out;
}

// A block's text without its formatting; the blocks inside a container are
// put on lines of their own (a list's items, a quote's paragraphs).
QString textOf(const MarkdownBlock &block, bool unescape)
{
    // Cells and paragraphs hold inlines, while code and HTML hold raw text. The default case
    // serves lists, items, quotes and other containers, so a list with the items "a" and "b" gives
    // "a\nb".
    switch (block.kind) {
    case MdKind::Heading:
    case MdKind::Paragraph:
    case MdKind::TableCell: return textOf(block.inlines, unescape);
    case MdKind::Code:
    case MdKind::Html: return block.text;
    case MdKind::ThematicBreak: return {};
    default: {
        QStringList parts;
        for (const MarkdownBlock &child : block.children)
            parts << textOf(child, unescape);
        return parts.join(u'\n');
    }
    }
}

// The label is the bold text a paragraph opens with: "**Owner:** the chair" gives "Owner:", colon
// included. The callers tell a field from a group title by that colon, so it must not be stripped
// here. A paragraph with bold text only further on has no label.
std::optional<QString> boldLabel(const MarkdownBlock &block)
{
    if (block.kind != MdKind::Paragraph || block.inlines.empty() ||
        block.inlines.front().kind != MdInlineKind::Strong)
        return std::nullopt;
    return textOf(block.inlines.front().children, false).trimmed();
}

bool hasBoldLead(const MarkdownBlock &block)
{
    return boldLabel(block).has_value();
}

// Keeps two rules for a `TemplateText`: it holds no empty run, and neighbouring runs differ in
// style or accent. Comparing the accent as well keeps a "Pros" label from swallowing a "Cons"
// label right after it, which would lose the second colour.
void appendRun(TemplateText &text, TemplateRun run)
{
    if (run.text.isEmpty())
        return;
    if (!text.isEmpty() && text.back().style == run.style && text.back().accent == run.accent) {
        text.back().text += run.text;
        return;
    }
    text.append(std::move(run));
}

void appendRuns(TemplateText &text, const MarkdownInlines &inlines)
{
    using Style = TemplateRun::Style;
    for (const MarkdownInline &piece : inlines) {
        switch (piece.kind) {
        case MdInlineKind::Text:
            appendRun(text, {Style::Value, piece.text, TemplateAccent::Default});
            break;
        case MdInlineKind::Entity:
            appendRun(text, {Style::Value, unescapeEntity(piece.text), TemplateAccent::Default});
            break;
        case MdInlineKind::SoftBreak:
        case MdInlineKind::LineBreak:
            appendRun(text, {Style::Value, u"\n"_s, TemplateAccent::Default});
            break;
        case MdInlineKind::Strong:
            // The label is flattened to one run, so a link or emphasis inside the bold text loses
            // its own style. The accent is looked up from the text with its entities as written.
            appendRun(text, {Style::Label, textOf(piece.children, true),
                             templateLabelAccent(textOf(piece.children, false))});
            break;
        case MdInlineKind::Emphasis:
            appendRun(text, {Style::Italic, textOf(piece.children, true), TemplateAccent::Default});
            break;
        case MdInlineKind::Link:
            appendRun(text, {Style::Link, textOf(piece.children, true), TemplateAccent::Default});
            break;
        case MdInlineKind::Code:
        case MdInlineKind::Html:
            appendRun(text, {Style::Value, piece.text, TemplateAccent::Default});
            break;
        default:
            appendRun(text, {Style::Value, textOf(piece.children, true), TemplateAccent::Default});
            break;
        }
    }
}

TemplateText runsOf(const MarkdownInlines &inlines)
{
    TemplateText text;
    appendRuns(text, inlines);
    return text;
}

// A list item's text: its paragraphs keep their formatting, anything else in
// it (a nested list, code) is plain text, each on a line of its own.
TemplateText itemRuns(const MarkdownBlock &item)
{
    // The line feed between children is a plain value run, so `appendRun` joins it to plain text
    // on either side. An item "a" with a nested list of "b" and "c" ends up as the single run
    // "a\nb\nc".
    TemplateText text;
    bool first = true;
    for (const MarkdownBlock &child : item.children) {
        if (!first)
            appendRun(text, {TemplateRun::Style::Value, u"\n"_s, TemplateAccent::Default});
        first = false;
        if (child.kind == MdKind::Paragraph)
            appendRuns(text, child.inlines);
        else
            appendRun(text, {TemplateRun::Style::Value, textOf(child, true).trimmed(),
                             TemplateAccent::Default});
    }
    return text;
}

// An inline "<br>" arrives as an HTML piece and survives `textOf` as literal text, so it can be
// replaced here. Only this exact spelling is matched; "<br/>" stays visible in the cell.
QString cellText(const MarkdownBlock &cell)
{
    return textOf(cell, false).replace(u"<br>"_s, u"\n"_s).trimmed();
}

TemplateTableData tableOf(const MarkdownBlock &table)
{
    TemplateTableData data;
    bool headerTaken = false;
    for (const MarkdownBlock &row : table.children) {
        QStringList cells;
        for (const MarkdownBlock &cell : row.children)
            cells << cellText(cell);
        if (row.header) {
            // Only the first header row is taken. A further row marked as header is dropped and
            // does not become a body row.
            if (!headerTaken)
                data.header = cells;
            headerTaken = true;
        } else {
            data.rows << cells;
        }
    }
    return data;
}

bool isHeading(const MarkdownBlock &block, int level)
{
    return block.kind == MdKind::Heading && block.level == level;
}

// Splits the title in two passes, first the number at the front and then the note at the end. "2.
// Budget (draft)" gives number "2" and rest "Budget (draft)", then text "Budget" and note
// "(draft)". Without a match, `number` stays empty and `note` stays unset. The text found here is
// also what `step` puts in force as the section title, so a number or note does not hinder the
// match with "Key Decisions".
TemplateBlock sectionHeading(const MarkdownBlock &heading)
{
    // [0-9], not \d: PCRE2 would take other scripts' digits as a number too.
    static const QRegularExpression numbered(uR"(^([0-9]+)\.\s*(.*)$)"_s);
    // The note must close the heading, and only the last bracket pair counts: "Plan (a) (b)" keeps
    // "Plan (a)" as its text and "(b)" as its note.
    static const QRegularExpression withNote(uR"(^(.*?)\s*(\([^)]*\))$)"_s);
    const QString text = textOf(heading.inlines, true).trimmed();
    TemplateBlock block;
    block.kind = TemplateBlock::Kind::SectionHeading;
    QString rest = text;
    if (const QRegularExpressionMatch match = numbered.match(text); match.hasMatch()) {
        block.number = match.captured(1);
        rest = match.captured(2);
    }
    if (const QRegularExpressionMatch match = withNote.match(rest); match.hasMatch()) {
        block.text = match.captured(1).trimmed();
        block.note = match.captured(2);
    } else {
        block.text = rest.trimmed();
    }
    return block;
}

// Holds the node list by reference, so a walker must not outlive the list it was given. The
// callers below use it as a temporary within one statement.
class TemplateWalker {
public:
    explicit TemplateWalker(const QList<MarkdownBlock> &nodes)
        : m_nodes(nodes)
    {
    }

    // Walks [from, to) with `sectionTitle` in force; `sources` gets where
    // each block came from when given.
    void walk(qsizetype from, qsizetype to, QString sectionTitle, QList<TemplateBlock> &out,
              QList<TemplateWalk::Source> *sources) const
    {
        qsizetype i = from;
        while (i < to) {
            const qsizetype start = i;
            const qsizetype before = out.size();
            // Copied before the step because a level-2 heading changes `sectionTitle` while it is
            // handled. The heading's own source therefore carries the title before it, which is
            // what a rewalk starting at that heading needs.
            const QString titleBefore = sectionTitle;
            // The loop ends only because a step returns at least `i + 1`; a new branch in `step`
            // has to keep to that.
            i = step(i, to, sectionTitle, out);
            if (sources != nullptr) {
                // One step can append several blocks, such as the option cards of `groupCards`.
                // They all get the same range, so `rewalk` keeps or drops them together and never
                // resumes in the middle of a run.
                for (qsizetype k = before; k < out.size(); ++k)
                    sources->append(TemplateWalk::Source{start, i, titleBefore});
            }
        }
    }

private:
    static TemplateBlock textBlock(TemplateBlock::Kind kind, QString text)
    {
        TemplateBlock block;
        block.kind = kind;
        block.text = std::move(text);
        return block;
    }

    // Handles the node at `i` and returns the index of the first node it did not consume. Panels
    // and paragraph runs may reach further, but not past `to`, which keeps the blocks within a
    // panel from taking nodes that follow it. Levels 4 and 5 have no place in the grammar and
    // become plain text, as do ordered lists.
    qsizetype step(qsizetype i, qsizetype to, QString &sectionTitle,
                   QList<TemplateBlock> &out) const
    {
        using Kind = TemplateBlock::Kind;
        const MarkdownBlock &node = m_nodes[i];
        switch (node.kind) {
        case MdKind::Heading:
            if (node.level == 6) {
                out.append(textBlock(Kind::Eyebrow, textOf(node, false)));
            } else if (node.level == 1) {
                out.append(textBlock(Kind::Title, textOf(node, false)));
            } else if (node.level == 2) {
                TemplateBlock heading = sectionHeading(node);
                sectionTitle = heading.text;
                out.append(std::move(heading));
            } else if (node.level == 3) {
                return subPanel(i, to, out);
            } else {
                out.append(textBlock(Kind::PlainText, textOf(node, false).trimmed()));
            }
            return i + 1;
        case MdKind::ThematicBreak:
            out.append(textBlock(Kind::SectionRule, QString()));
            return i + 1;
        case MdKind::Table: {
            TemplateBlock table;
            table.kind = Kind::Table;
            table.table = tableOf(node);
            out.append(std::move(table));
            return i + 1;
        }
        case MdKind::Quote:
            out.append(textBlock(Kind::Footnote, textOf(node, false).trimmed()));
            return i + 1;
        case MdKind::List:
            if (!node.ordered) {
                TemplateBlock list;
                list.kind = Kind::BulletList;
                for (const MarkdownBlock &item : node.children)
                    list.lines.append(itemRuns(item));
                out.append(std::move(list));
            } else {
                out.append(textBlock(Kind::PlainText, textOf(node, false).trimmed()));
            }
            return i + 1;
        case MdKind::Paragraph: return paragraphs(i, to, sectionTitle, out);
        default:
            out.append(textBlock(Kind::PlainText, textOf(node, false).trimmed()));
            return i + 1;
        }
    }

    // A level-3 heading holds what follows it up to the next level-2 or
    // level-3 heading or rule; panels never nest.
    qsizetype subPanel(qsizetype i, qsizetype to, QList<TemplateBlock> &out) const
    {
        qsizetype end = i + 1;
        while (end < to && !isHeading(m_nodes[end], 3) && !isHeading(m_nodes[end], 2) &&
               m_nodes[end].kind != MdKind::ThematicBreak)
            ++end;
        TemplateBlock panel;
        panel.kind = TemplateBlock::Kind::SubPanel;
        panel.text = textOf(m_nodes[i], false);
        QList<TemplateBlock> children;
        // The children start with an empty section title, and no level-2 heading can occur among
        // them, so a bold-led paragraph in a panel does not become a field card, even under "Key
        // Decisions". No sources are recorded because they pair up with top-level blocks only; a
        // change inside a panel walks the whole panel again.
        walk(i + 1, end, QString(), children, nullptr);
        panel.children.assign(children.begin(), children.end());
        out.append(std::move(panel));
        return end;
    }

    // The order of the tests matters. The goal and sign-off markers are tried first, so they also
    // work as the opening of a run under "Key Decisions". There, any other label starts a field
    // card; elsewhere a label without a closing colon starts a group. What remains, such as
    // "**Owner:** the chair" in an ordinary section, is a plain paragraph that keeps its bold run.
    qsizetype paragraphs(qsizetype i, qsizetype to, const QString &sectionTitle,
                         QList<TemplateBlock> &out) const
    {
        using Kind = TemplateBlock::Kind;
        const MarkdownBlock &node = m_nodes[i];
        const std::optional<QString> label = boldLabel(node);
        if (label && label->endsWith(kGoalMarker)) {
            TemplateBlock callout;
            callout.kind = Kind::Callout;
            callout.lines.append(runsOf(node.inlines));
            out.append(std::move(callout));
            return i + 1;
        }
        if (label && *label == kSignOffMarker)
            return signOff(i, to, out);
        if (label && sectionTitle == kDecisionSection) {
            TemplateBlock card;
            card.kind = Kind::FieldCard;
            qsizetype end = i;
            // Once the card is open, a following paragraph needs only a bold lead to join it,
            // whatever its label says. A paragraph without one, or a block of another kind, ends
            // the card.
            while (end < to && (end == i || hasBoldLead(m_nodes[end]))) {
                card.lines.append(runsOf(m_nodes[end].inlines));
                ++end;
            }
            out.append(std::move(card));
            return end;
        }
        if (label && !label->endsWith(u':'))
            return groupCards(i, to, *label, out);
        TemplateBlock paragraph;
        paragraph.kind = Kind::Paragraph;
        paragraph.lines.append(runsOf(node.inlines));
        out.append(std::move(paragraph));
        return i + 1;
    }

    // Collects the lines from two places: the rest of the marker's own paragraph, split at its
    // breaks with blank lines left out, and then each directly following paragraph as one entry.
    // "**Key Note By:** Chair", a break and "Secretary", followed by a paragraph "Finance", gives
    // three entries. The first block that is not a paragraph ends the sign-off.
    qsizetype signOff(qsizetype i, qsizetype to, QList<TemplateBlock> &out) const
    {
        const MarkdownBlock &node = m_nodes[i];
        TemplateBlock block;
        block.kind = TemplateBlock::Kind::SignOff;
        if (node.inlines.size() >= 2) {
            const MarkdownInlines rest(node.inlines.begin() + 1, node.inlines.end());
            const QStringList lines = textOf(rest, false).split(u'\n');
            for (const QString &line : lines) {
                if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
                    block.plainLines << trimmed;
            }
        }
        qsizetype end = i + 1;
        for (; end < to && m_nodes[end].kind == MdKind::Paragraph; ++end)
            block.plainLines << textOf(m_nodes[end], false).trimmed();
        out.append(std::move(block));
        return end;
    }

    // Takes the whole run of paragraphs and cuts it into groups. A label without a closing colon
    // opens a new group; paragraphs with a colon label or none join the current one. "**Plan A**",
    // "**Pros:** fast", "**Plan B**", "**Cons:** dear" gives two groups of two lines each.
    qsizetype groupCards(qsizetype i, qsizetype to, const QString &firstLabel,
                         QList<TemplateBlock> &out) const
    {
        QList<QList<TemplateText>> groups;
        qsizetype end = i;
        for (; end < to && m_nodes[end].kind == MdKind::Paragraph; ++end) {
            const std::optional<QString> label = boldLabel(m_nodes[end]);
            // The first paragraph opens a group in any case, so `groups.back()` below is valid.
            if (groups.isEmpty() || (label && !label->endsWith(u':')))
                groups.append(QList<TemplateText>());
            groups.back().append(runsOf(m_nodes[end].inlines));
        }
        // The first label decides for the whole run. With "Option/Proposal" each group becomes a
        // card of its own with a single row; otherwise one card holds all groups as its rows.
        if (firstLabel == kOptionGroup) {
            for (QList<TemplateText> &group : groups) {
                TemplateBlock card;
                card.kind = TemplateBlock::Kind::GroupCard;
                card.rows.append(std::move(group));
                out.append(std::move(card));
            }
        } else {
            TemplateBlock card;
            card.kind = TemplateBlock::Kind::GroupCard;
            card.rows = std::move(groups);
            out.append(std::move(card));
        }
        return end;
    }

    const QList<MarkdownBlock> &m_nodes;
};

} // namespace

TemplateAccent templateColumnAccent(QStringView text)
{
    const QStringView word = text.trimmed();
    if (word == u"Pros")
        return TemplateAccent::Pros;
    if (word == u"Cons")
        return TemplateAccent::Cons;
    if (word == u"Risks")
        return TemplateAccent::Risks;
    return TemplateAccent::Default;
}

// All colons are removed, wherever they stand. The column lookup trims again, so "Pros :" becomes
// "Pros " and still matches.
TemplateAccent templateLabelAccent(QStringView text)
{
    return templateColumnAccent(text.trimmed().toString().remove(u':'));
}

QString TemplateTableData::cell(qsizetype row, qsizetype column) const
{
    // The column is checked against the header, not the row, so cells beyond the last header
    // column are dropped. For a row shorter than the header, `value` returns an empty string where
    // indexing would run past the end.
    if (row < 0 || row >= rows.size() || column < 0 || column >= header.size())
        return {};
    return rows[row].value(column);
}

TemplateWalk TemplateWalk::walk(const QList<markdown::MarkdownBlock> &markdown)
{
    TemplateWalk result;
    TemplateWalker(markdown).walk(0, markdown.size(), QString(), result.m_blocks,
                                  &result.m_sources);
    return result;
}

// With sources [0,1), [1,4) and [4,5) and a change at node 4, only the first block is kept: the
// second ends at 4, which is not below 4. The walk resumes at node 1.
TemplateWalk TemplateWalk::rewalk(const QList<markdown::MarkdownBlock> &markdown,
                                  qsizetype firstChanged, qsizetype *rewalkedFrom) const
{
    // A block that ends right where the change starts is walked again too: a
    // run of paragraphs or a panel can take in what follows it.
    qsizetype keep = 0;
    while (keep < m_sources.size() && m_sources[keep].end < firstChanged)
        ++keep;
    TemplateWalk result;
    result.m_blocks = m_blocks.first(keep);
    result.m_sources = m_sources.first(keep);
    // Resumes at the start of the first dropped block, so a run that began before the change is
    // read again in full. With all blocks kept it goes on after the last one, and an empty walk
    // starts at node 0.
    const qsizetype from = keep < m_sources.size() ? m_sources[keep].first
                           : keep > 0              ? m_sources[keep - 1].end
                                                   : 0;
    QString sectionTitle;
    // A dropped block recorded the title in force before it, which is the one needed here. After
    // the last kept block the title may have changed: if that block is a section heading, its own
    // text is now in force, not the title stored in its source.
    if (keep < m_sources.size())
        sectionTitle = m_sources[keep].sectionTitle;
    else if (keep > 0)
        sectionTitle = m_blocks[keep - 1].kind == TemplateBlock::Kind::SectionHeading
                           ? m_blocks[keep - 1].text
                           : m_sources[keep - 1].sectionTitle;
    // The new text may have fewer nodes than `from`; the start is then held at its end and nothing
    // is added. New blocks are appended after the kept ones, so blocks and sources stay paired by
    // index.
    TemplateWalker(markdown).walk(std::min(from, markdown.size()), markdown.size(), sectionTitle,
                                  result.m_blocks, &result.m_sources);
    // This is an index into the house-style blocks, not the Markdown nodes. The view keeps its
    // drawn pieces below it and remakes the others.
    if (rewalkedFrom != nullptr)
        *rewalkedFrom = keep;
    return result;
}

} // namespace tavrin
