#pragma once

#include "utils/office_documents/docx_document.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace tavrin {

/// The list markers of a document: "•" or a number and "." for list items,
/// none for other blocks. Numbering restarts after every block that is not a
/// list item, at a level after a bullet there, and at deeper levels when a
/// shallower item appears.
[[nodiscard]] QList<std::optional<QString>> docxListMarkers(const QList<DocxBlock> &blocks);

/// What one block needs to be drawn: its text laid out for a width and zoom.
struct DocxLayoutContext {
    qreal zoom = 1.0;
    /// The width a block may take (the page's width less its padding).
    qreal width = 0;
    qreal devicePixelRatio = 1.0;
    QColor text;
    QColor link;
    QColor gridLine;
    QStringList fontFamilies;
};

/// One laid-out piece of runs: the text layout and where its links lie.
struct DocxTextPiece {
    std::unique_ptr<QTextLayout> layout;
    struct LinkSpan {
        int start;
        int length;
        QString target;
    };
    QList<LinkSpan> links;
    QSizeF size;

    /// The link target under `point` (in the piece's coordinates), if any.
    [[nodiscard]] std::optional<QString> linkAt(QPointF point) const;
    /// The text position nearest to `point` (in the piece's coordinates).
    [[nodiscard]] int positionAt(QPointF point) const;
    /// Paints the piece, with the characters from `selection.first` up to
    /// `selection.second` highlighted.
    void paint(QPainter &painter, QPointF origin,
               std::optional<std::pair<int, int>> selection = std::nullopt) const;
};

/// A selection inside one block: a piece of its text (0 for a paragraph's or
/// list item's text, 1 + k for table cell k) and a range of positions.
struct DocxSelection {
    int block = -1;
    int piece = 0;
    int anchor = 0;
    int cursor = 0;

    [[nodiscard]] bool isEmpty() const { return anchor == cursor; }
    bool operator==(const DocxSelection &) const = default;
};

/// A block laid out: its height, what it paints and its links.
class DocxBlockLayout {
public:
    DocxBlockLayout(const DocxBlock &block, const std::optional<QString> &marker,
                    const DocxLayoutContext &context);
    ~DocxBlockLayout();

    [[nodiscard]] qreal height() const { return m_height; }
    /// The natural width of a table (wider than the page: it scrolls on its own).
    [[nodiscard]] qreal contentWidth() const { return m_contentWidth; }
    [[nodiscard]] bool isTable() const { return !m_cells.empty(); }
    [[nodiscard]] bool hasPicture() const { return !m_picture.isNull(); }
    /// `xOffset` scrolls a table sideways.
    void paint(QPainter &painter, QPointF origin, qreal xOffset = 0,
               const DocxSelection *selection = nullptr) const;
    [[nodiscard]] std::optional<QString> linkAt(QPointF point, qreal xOffset = 0) const;
    /// The piece of text under `point` and the position in it, if any.
    [[nodiscard]] std::optional<std::pair<int, int>> textAt(QPointF point, qreal xOffset = 0) const;
    /// The position in `piece` nearest to `point` (for a drag that leaves it).
    [[nodiscard]] int positionIn(int piece, QPointF point, qreal xOffset = 0) const;
    /// The text of `piece` between two positions (line breaks as "\n").
    [[nodiscard]] QString textOf(int piece, int from, int to) const;
    /// The picture as decoded, for tests: its width in device pixels.
    [[nodiscard]] int pictureDevicePixels() const { return m_picture.width(); }

private:
    [[nodiscard]] const DocxTextPiece *piece(int index, QPointF *origin, qreal xOffset) const;

    struct Cell {
        QRectF rect;
        QPointF textOrigin;
        DocxTextPiece text;
    };

    qreal m_height = 0;
    qreal m_contentWidth = 0;
    std::optional<DocxTextPiece> m_text;
    QPointF m_textOrigin;
    std::optional<DocxTextPiece> m_marker;
    QPointF m_markerOrigin;
    std::vector<Cell> m_cells;
    QColor m_gridLine;
    QPixmap m_picture;
    QSizeF m_pictureSize;
};

/// The sizes of the view, at zoom 1 (those marked are multiplied by the zoom).
struct DocxViewMetrics {
    static constexpr qreal kPagePaddingX = 20;
    static constexpr qreal kPagePaddingY = 16;
    static constexpr qreal kBlockGap = 10;      ///< × zoom
    static constexpr qreal kBodyFontSize = 15;  ///< × zoom
    static constexpr qreal kTableFontSize = 13; ///< × zoom
    static constexpr qreal kListIndent = 20;    ///< × zoom × (level + 1)
    static constexpr qreal kMarkerWidth = 28;   ///< × zoom
    static constexpr qreal kCellMaxWidth = 320; ///< × zoom
    static constexpr qreal kCellPadding = 8;    ///< × zoom
    static constexpr qreal kBodyLineHeight = 1.5;
    static constexpr qreal kTableLineHeight = 1.4;

    /// 15 × zoom × (1 + 0.1 × (7 − level)) for headings 1 to 6.
    [[nodiscard]] static qreal paragraphFontSize(int headingLevel, qreal zoom);
};

} // namespace tavrin
