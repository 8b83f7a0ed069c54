#pragma once

#include "utils/markdown/markdown_document.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavrin {

/// The column words whose labels and header cells take a colour of their own.
enum class TemplateAccent : quint8 { Default, Pros, Cons, Risks };

/// "Pros", "Cons" or "Risks" exactly (after trimming), else the default accent.
[[nodiscard]] TemplateAccent templateColumnAccent(QStringView text);
/// The column accent of a bold label: its colons do not count ("Risks:").
[[nodiscard]] TemplateAccent templateLabelAccent(QStringView text);

/// One styled run of a block's inline text.
struct TemplateRun {
    enum class Style : quint8 { Value, Label, Italic, Link };
    Style style = Style::Value;
    QString text;
    /// For labels: the colour of their column word.
    TemplateAccent accent = TemplateAccent::Default;

    bool operator==(const TemplateRun &) const = default;
};

/// A block's inline text: runs in order, line feeds inside their text.
using TemplateText = QList<TemplateRun>;

/// A table as the house style draws it: header texts and body rows, each cell
/// as written (a "<br>" already a line feed).
struct TemplateTableData {
    QStringList header;
    QList<QStringList> rows;

    /// The cell of a body row under a header column: a short row reads as
    /// empty cells, cells past the last column are dropped.
    [[nodiscard]] QString cell(qsizetype row, qsizetype column) const;
    /// Drawn at all: a header and at least one body row.
    [[nodiscard]] bool isDrawn() const { return !header.isEmpty() && !rows.isEmpty(); }

    bool operator==(const TemplateTableData &) const = default;
};

/// One block of the house style, as the walker maps Markdown onto it.
struct TemplateBlock {
    enum class Kind : quint8 {
        Eyebrow,        ///< `text`: a small muted line above a title
        Title,          ///< `text`
        SectionHeading, ///< `number` (may be empty), `text` (the title), `note` ("(…)")
        SubPanel,       ///< `text` (the title, "A. …"), `children`
        SectionRule,
        Callout,    ///< `lines[0]`: the whole paragraph, label included
        SignOff,    ///< `plainLines`: the names and lines under "Key Note By:"
        FieldCard,  ///< `lines`: one row each
        GroupCard,  ///< `rows`: each a stack of lines
        Table,      ///< `table`
        Footnote,   ///< `text`
        BulletList, ///< `lines`: one item each
        Paragraph,  ///< `lines[0]`
        PlainText,  ///< `text`: a block outside the grammar, as muted text
    };

    Kind kind = Kind::Paragraph;
    QString text;
    QString number;
    std::optional<QString> note;
    QList<TemplateText> lines;
    QStringList plainLines;
    QList<QList<TemplateText>> rows;
    TemplateTableData table;
    std::vector<TemplateBlock> children;

    bool operator==(const TemplateBlock &) const = default;
};

/// The house-style blocks of a parsed text. `sources[i]` tells which top-level
/// Markdown blocks made `blocks[i]` (a run of paragraphs, a panel and what it
/// holds), so that a changed text is walked again only from there.
class TemplateWalk {
public:
    struct Source {
        qsizetype first = 0;
        qsizetype end = 0;
        /// The section title in force where the block starts.
        QString sectionTitle;

        bool operator==(const Source &) const = default;
    };

    /// Walks `markdown` from its first block.
    [[nodiscard]] static TemplateWalk walk(const QList<markdown::MarkdownBlock> &markdown);

    /// The walk of `markdown`, whose top-level blocks before `firstChanged`
    /// are those this walk was made from: the house-style blocks that end
    /// before it are kept, the rest walked again. Returns the index of the
    /// first block walked again in `rewalkedFrom`.
    [[nodiscard]] TemplateWalk rewalk(const QList<markdown::MarkdownBlock> &markdown,
                                      qsizetype firstChanged,
                                      qsizetype *rewalkedFrom = nullptr) const;

    [[nodiscard]] const QList<TemplateBlock> &blocks() const { return m_blocks; }
    [[nodiscard]] const QList<Source> &sources() const { return m_sources; }

private:
    QList<TemplateBlock> m_blocks;
    QList<Source> m_sources;
};

} // namespace tavrin
