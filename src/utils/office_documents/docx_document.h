#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace tavrin {

/// A run of text with the formatting a preview shows.
struct DocxRun {
    QString text; ///< never empty; may hold "\n" and "\t"
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    /// The target of the outside hyperlink around the run, as written.
    std::optional<QString> link;

    bool operator==(const DocxRun &) const = default;
};

struct DocxParagraph {
    QList<DocxRun> runs;  ///< never empty
    int headingLevel = 0; ///< 0 body text, 1 to 6 headings

    bool operator==(const DocxParagraph &) const = default;
};

struct DocxListItem {
    QList<DocxRun> runs; ///< never empty
    int level = 0;       ///< as written (not range-checked)
    bool ordered = false;

    bool operator==(const DocxListItem &) const = default;
};

struct DocxTableCell {
    QList<DocxRun> runs; ///< paragraphs separated by a "\n" run

    bool operator==(const DocxTableCell &) const = default;
};

struct DocxTableRow {
    QList<DocxTableCell> cells;

    bool operator==(const DocxTableRow &) const = default;
};

struct DocxTable {
    /// At least one row; every row has the same number (at least one) of cells.
    QList<DocxTableRow> rows;

    bool operator==(const DocxTable &) const = default;
};

struct DocxImage {
    QByteArray bytes; ///< the picture part, undecoded, never empty

    bool operator==(const DocxImage &) const = default;
};

using DocxBlock = std::variant<DocxParagraph, DocxListItem, DocxTable, DocxImage>;

struct DocxDocument {
    QList<DocxBlock> blocks;
    /// The block cap cut the document short.
    bool truncated = false;
};

} // namespace tavrin
