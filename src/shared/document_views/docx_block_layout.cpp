/*
 * Lays out the blocks of a DOCX document as text, table cells or a scaled picture, then paints and
 * hit-tests them. List markers are worked out over the whole block list, since a number depends on
 * the items before it, and each layout then takes one block with its marker. The constructor does
 * all the measuring for one width, zoom and pixel ratio; the other methods only read the result,
 * so a change to any of these needs a new layout. Piece numbers link hit tests, selections and
 * copied text, and a table's sideways scroll is subtracted for painting and added back for hit
 * tests.
 */
#include "shared/document_views/docx_block_layout.h"

#include "core/logging/dev_log.h"
#include "shared/logging.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QMap>
#include <QPainter>
#include <QPalette>
#include <QTextLine>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QFont docxFont(const DocxLayoutContext &c, qreal size, QFont::Weight weight)
{
    QFont f;
    f.setFamilies(c.fontFamilies);
    // Font sizes are whole pixels, so 15 at zoom 0.5 gives 7.5 and becomes 8. The floor of 1 is
    // there because QFont does not accept a pixel size of zero.
    f.setPixelSize(std::max(1, int(std::lround(size))));
    f.setWeight(weight);
    return f;
}

// Lays `runs` out into `width` (no wrap when negative) with a line height of
// `lineHeight` × the font's size.
DocxTextPiece docxLayoutRuns(const QList<DocxRun> &runs, const QFont &font, qreal lineHeight,
                             qreal width, const DocxLayoutContext &c)
{
    DocxTextPiece piece;
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const DocxRun &run : runs) {
        QTextLayout::FormatRange range;
        // The start is the length gathered so far, so the run's text must be appended after its
        // range is recorded. Runs "ab" and "cde" get start 0, length 2 and start 2, length 3.
        range.start = int(text.size());
        range.length = int(run.text.size());
        QFont runFont = font;
        if (run.bold)
            runFont.setWeight(QFont::Bold);
        runFont.setItalic(run.italic);
        runFont.setUnderline(run.underline || run.link.has_value());
        runFont.setStrikeOut(run.strike);
        range.format.setFont(runFont);
        range.format.setForeground(run.link ? c.link : c.text);
        formats.append(range);
        if (run.link)
            piece.links.append({range.start, range.length, *run.link});
        text += run.text;
    }
    // Line breaks inside a paragraph are line separators for the layout.
    text.replace(u'\n', QChar::LineSeparator);
    // The line separators replaced newlines one for one, so the format ranges and link spans
    // recorded above still match the text.
    piece.layout = std::make_unique<QTextLayout>(text, font);
    piece.layout->setFormats(formats);
    QTextOption option;
    option.setWrapMode(width < 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    piece.layout->setTextOption(option);
    const qreal step = font.pixelSize() * lineHeight;
    qreal y = 0;
    qreal widest = 0;
    piece.layout->beginLayout();
    for (;;) {
        QTextLine line = piece.layout->createLine();
        if (!line.isValid())
            break;
        if (width >= 0)
            line.setLineWidth(width);
        line.setPosition(QPointF(0, y + std::max<qreal>(0, (step - line.height()) / 2)));
        widest = std::max(widest, line.naturalTextWidth());
        y += std::max(step, line.height());
    }
    piece.layout->endLayout();
    // A wrapped piece reports the width it was given, not the width of its text. Only an unwrapped
    // piece reports its widest line, which is what the table columns are measured from.
    piece.size = QSizeF(width < 0 ? widest : width, y);
    return piece;
}

} // namespace

std::optional<QString> DocxTextPiece::linkAt(QPointF point) const
{
    if (links.isEmpty() || !layout)
        return std::nullopt;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // The natural rectangle ends with the text, so a point in the blank space after a short
        // line finds no link.
        const QRectF rect = line.naturalTextRect();
        if (point.y() < line.y() || point.y() >= line.y() + line.height() ||
            point.x() < rect.left() || point.x() > rect.right())
            continue;
        // Asks for the character under the point, not the nearest gap between characters. With the
        // nearest gap, the right half of a link's last letter would give the position after the
        // link and miss it.
        const int position = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
        for (const LinkSpan &span : links) {
            if (position >= span.start && position < span.start + span.length)
                return span.target;
        }
    }
    return std::nullopt;
}

int DocxTextPiece::positionAt(QPointF point) const
{
    if (!layout || layout->lineCount() == 0)
        return 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // Takes the first line whose bottom lies below the point, without testing its top. A point
        // above the text or between two lines therefore goes to the next line down, and a point
        // below everything goes to the last line.
        if (point.y() < line.y() + line.height() || i == layout->lineCount() - 1)
            return line.xToCursor(point.x());
    }
    return 0;
}

void DocxTextPiece::paint(QPainter &painter, QPointF origin,
                          std::optional<std::pair<int, int>> selection) const
{
    if (!layout)
        return;
    QList<QTextLayout::FormatRange> ranges;
    if (selection && selection->first != selection->second) {
        // A backward drag leaves the anchor after the cursor, and a format range needs a positive
        // length: anchor 9 and cursor 4 become start 4, length 5.
        const int from = std::min(selection->first, selection->second);
        const int to = std::max(selection->first, selection->second);
        QTextLayout::FormatRange range;
        range.start = from;
        range.length = to - from;
        const QPalette palette = QGuiApplication::palette();
        range.format.setBackground(palette.color(QPalette::Highlight));
        range.format.setForeground(palette.color(QPalette::HighlightedText));
        ranges.append(range);
    }
    layout->draw(&painter, origin, ranges);
}

qreal DocxViewMetrics::paragraphFontSize(int headingLevel, qreal zoom)
{
    // Level 1 at zoom 1 gives 15 × 1.6 = 24 and level 6 gives 16.5; levels outside 1 to 6 get the
    // body size.
    if (headingLevel >= 1 && headingLevel <= 6)
        return kBodyFontSize * zoom * (1 + 0.1 * (7 - headingLevel));
    return kBodyFontSize * zoom;
}

QList<std::optional<QString>> docxListMarkers(const QList<DocxBlock> &blocks)
{
    // Holds one entry per block, empty ones included, so a marker has the same index as its block.
    QList<std::optional<QString>> markers;
    markers.reserve(blocks.size());
    QMap<int, int> counters;
    for (const DocxBlock &block : blocks) {
        const auto *item = std::get_if<DocxListItem>(&block);
        if (!item) {
            counters.clear();
            markers.append(std::nullopt);
            continue;
        }
        // Drops the counters of deeper levels only. Numbered items at levels 0, 1, 1, 0, 1 become
        // "1.", "1.", "2.", "2.", "1.".
        counters.erase(counters.upperBound(item->level), counters.end());
        if (item->ordered) {
            const int n = counters.value(item->level, 0) + 1;
            counters.insert(item->level, n);
            markers.append(QString::number(n) + u'.');
        } else {
            // A zero makes the next numbered item at this level start at 1.
            counters.insert(item->level, 0);
            markers.append(QString(QChar(0x2022)));
        }
    }
    return markers;
}

// Fills only the members that belong to the block's kind, and the other methods tell the kinds
// apart by which members are set. A block that matches no branch keeps zero height and paints
// nothing.
DocxBlockLayout::DocxBlockLayout(const DocxBlock &block, const std::optional<QString> &marker,
                                 const DocxLayoutContext &c)
    : m_gridLine(c.gridLine)
{
    using M = DocxViewMetrics;
    const qreal z = c.zoom;
    if (const auto *p = std::get_if<DocxParagraph>(&block)) {
        const QFont font = docxFont(c, M::paragraphFontSize(p->headingLevel, z),
                                    p->headingLevel > 0 ? QFont::DemiBold : QFont::Normal);
        m_text = docxLayoutRuns(p->runs, font, M::kBodyLineHeight, c.width, c);
        m_height = m_text->size.height();
        m_contentWidth = c.width;
    } else if (const auto *item = std::get_if<DocxListItem>(&block)) {
        const QFont font = docxFont(c, M::kBodyFontSize * z, QFont::Normal);
        // A negative level from the file indents like level 0.
        const qreal indent = M::kListIndent * z * (std::max(0, item->level) + 1);
        const qreal markerWidth = M::kMarkerWidth * z;
        // Stays at 1 or more because a negative width would turn wrapping off. With a width of 200
        // at zoom 1, level 9 has an indent of 200 and would leave -28.
        const qreal textWidth = std::max<qreal>(1, c.width - indent - markerWidth);
        m_marker = docxLayoutRuns(
            {DocxRun{marker.value_or(QString()), false, false, false, false, std::nullopt}}, font,
            M::kBodyLineHeight, markerWidth, c);
        m_markerOrigin = QPointF(indent, 0);
        m_text = docxLayoutRuns(item->runs, font, M::kBodyLineHeight, textWidth, c);
        m_textOrigin = QPointF(indent + markerWidth, 0);
        // Either side can be the taller one, as a long marker wraps inside its fixed width.
        m_height = std::max(m_marker->size.height(), m_text->size.height());
        m_contentWidth = c.width;
    } else if (const auto *table = std::get_if<DocxTable>(&block)) {
        const QFont font = docxFont(c, M::kTableFontSize * z, QFont::Normal);
        const qreal pad = M::kCellPadding * z;
        const qreal maxText = M::kCellMaxWidth * z - 2 * pad;
        // The first row sets the column count. The table must have a row, and each row must have
        // at least this many cells, because they are indexed directly below.
        const qsizetype columns = table->rows.first().cells.size();
        std::vector<qreal> widths(size_t(columns), 0);
        for (const DocxTableRow &row : table->rows) {
            for (qsizetype j = 0; j < columns; ++j) {
                // First pass: cells are laid out without wrapping just to find the column widths.
                // They are laid out again below once those widths are final.
                const DocxTextPiece natural =
                    docxLayoutRuns(row.cells[j].runs, font, M::kTableLineHeight, -1, c);
                // Rounding up leaves room for the text, so a fraction of a pixel does not force a
                // wrap. At zoom 1, text 120.3 wide counts as 121 and the column becomes 137 with
                // padding; text is capped at 320 - 16 = 304.
                widths[size_t(j)] =
                    std::max(widths[size_t(j)], std::min(std::ceil(natural.size.width()), maxText));
            }
        }
        qreal total = 0;
        for (qreal &w : widths) {
            w += 2 * pad;
            total += w;
        }
        // At least as wide as the page; the extra goes to every column alike.
        if (total < c.width && columns > 0) {
            // Columns of 137 and 63 on a page 500 wide leave 300 over, so each gains 150 and they
            // become 287 and 213.
            const qreal extra = (c.width - total) / qreal(columns);
            for (qreal &w : widths)
                w += extra;
            total = c.width;
        }
        qreal y = 0;
        for (const DocxTableRow &row : table->rows) {
            qreal rowHeight = 0;
            // Cells of all rows share one list, row by row. This index marks where the row starts,
            // so its rectangles can get their height once the tallest cell is known.
            const size_t first = m_cells.size();
            qreal x = 0;
            for (qsizetype j = 0; j < columns; ++j) {
                const qreal w = widths[size_t(j)];
                Cell cell;
                cell.text =
                    docxLayoutRuns(row.cells[j].runs, font, M::kTableLineHeight, w - 2 * pad, c);
                cell.textOrigin = QPointF(x + pad, y + pad);
                rowHeight = std::max(rowHeight, cell.text.size.height() + 2 * pad);
                cell.rect = QRectF(x, y, w, 0);
                m_cells.push_back(std::move(cell));
                x += w;
            }
            for (size_t k = first; k < m_cells.size(); ++k)
                m_cells[k].rect.setHeight(rowHeight);
            y += rowHeight;
        }
        // The extra pixel makes room for the bottom and right grid lines, which `paint` draws just
        // past the last cells.
        m_height = y + 1;
        m_contentWidth = total + 1;
    } else if (const auto *image = std::get_if<DocxImage>(&block)) {
        // Decoded at the width it is shown at, in device pixels.
        const int devicePixels =
            std::clamp(int(std::lround(c.width * c.devicePixelRatio)), 1, 16'777'216);
        QByteArray bytes = image->bytes;
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        // Reads the stored size without decoding the picture. An invalid size skips decoding and
        // ends in the failure branch below.
        const QSize stored = reader.size();
        QImage decoded;
        if (stored.isValid() && stored.width() > 0) {
            const qint64 h = std::max<qint64>(
                1, qint64(std::llround(double(stored.height()) * devicePixels / stored.width())));
            // An absurd aspect ratio would make an absurd picture: leave it out.
            if (h <= 16'384) {
                // Must be set before `read`, which then delivers the picture at this size. A 4000
                // × 3000 picture on a page 600 wide at pixel ratio 2 is decoded at 1200 × 900.
                reader.setScaledSize(QSize(devicePixels, int(h)));
                decoded = reader.read();
            }
        }
        if (decoded.isNull()) {
            devWarn(lcUiKit(), u"DocxDocumentView", u"Embedded image failed to decode"_s);
            // Height and picture keep their defaults, so a failed image takes no height and paints
            // nothing.
            return;
        }
        m_picture = QPixmap::fromImage(std::move(decoded));
        m_picture.setDevicePixelRatio(c.devicePixelRatio);
        // At pixel ratio 1 a width of 500.4 is decoded at 500 pixels and shown at 500, not
        // stretched; a width rounded up is cut back to the block's width.
        const qreal shownWidth = std::min<qreal>(devicePixels, c.width);
        m_pictureSize = QSizeF(shownWidth, shownWidth * m_picture.height() / m_picture.width());
        m_height = m_pictureSize.height();
        m_contentWidth = shownWidth;
    }
}

DocxBlockLayout::~DocxBlockLayout() = default;

void DocxBlockLayout::paint(QPainter &painter, QPointF origin, qreal xOffset,
                            const DocxSelection *selection) const
{
    // Matches the piece number only and does not look at `selection->block`, so the caller must
    // pass a selection just to the block it belongs to.
    auto selected = [selection](int piece) -> std::optional<std::pair<int, int>> {
        if (!selection || selection->piece != piece)
            return std::nullopt;
        return std::make_pair(selection->anchor, selection->cursor);
    };
    if (m_text)
        m_text->paint(painter, origin + m_textOrigin, selected(0));
    if (m_marker)
        m_marker->paint(painter, origin + m_markerOrigin);
    if (!m_cells.empty()) {
        // Only table cells move with `xOffset`; paragraphs, list items and pictures ignore it.
        const QPointF shifted = origin - QPointF(xOffset, 0);
        painter.save();
        painter.setPen(QPen(m_gridLine, 1));
        for (size_t k = 0; k < m_cells.size(); ++k) {
            const Cell &cell = m_cells[k];
            // The half-pixel shift centres the 1-wide pen on a pixel when the coordinates are
            // whole. Neighbouring cells share an edge, so their borders fall on the same line
            // instead of doubling.
            painter.drawRect(cell.rect.translated(shifted).adjusted(0.5, 0.5, 0.5, 0.5));
            cell.text.paint(painter, shifted + cell.textOrigin, selected(int(k) + 1));
        }
        painter.restore();
    }
    if (!m_picture.isNull())
        painter.drawPixmap(QRectF(origin, m_pictureSize), m_picture, QRectF(m_picture.rect()));
}

const DocxTextPiece *DocxBlockLayout::piece(int index, QPointF *origin, qreal xOffset) const
{
    if (index == 0 && m_text) {
        *origin = m_textOrigin;
        return &*m_text;
    }
    // Index 0 wraps round to a huge value here, which the `index >= 1` test rejects. `origin` is
    // written only when a piece is returned.
    const size_t cell = size_t(index - 1);
    if (index >= 1 && cell < m_cells.size()) {
        *origin = m_cells[cell].textOrigin - QPointF(xOffset, 0);
        return &m_cells[cell].text;
    }
    return nullptr;
}

std::optional<std::pair<int, int>> DocxBlockLayout::textAt(QPointF point, qreal xOffset) const
{
    // Text blocks answer with the nearest position even for a point outside the text, while a
    // table answers only for a point inside a cell.
    if (m_text)
        return std::make_pair(0, m_text->positionAt(point - m_textOrigin));
    for (size_t k = 0; k < m_cells.size(); ++k) {
        const Cell &cell = m_cells[k];
        // Undoes the scroll shift used in painting: at offset 100, a point at x 50 is at x 150 in
        // the table.
        const QPointF p = point + QPointF(xOffset, 0);
        if (cell.rect.contains(p))
            return std::make_pair(int(k) + 1, cell.text.positionAt(p - cell.textOrigin));
    }
    return std::nullopt;
}

// Looks the piece up by number without testing whether the point is inside it, so a drag that
// leaves a cell keeps selecting in that cell. An unknown piece gives 0.
int DocxBlockLayout::positionIn(int index, QPointF point, qreal xOffset) const
{
    QPointF origin;
    const DocxTextPiece *text = piece(index, &origin, xOffset);
    return text ? text->positionAt(point - origin) : 0;
}

QString DocxBlockLayout::textOf(int index, int from, int to) const
{
    QPointF origin;
    const DocxTextPiece *text = piece(index, &origin, 0);
    if (!text || !text->layout)
        return QString();
    // Accepts the positions in either order and past the end: 9 and 4 in a text of 7 characters
    // become 4 and 7, which copies three characters.
    const int a = std::clamp(std::min(from, to), 0, int(text->layout->text().size()));
    const int b = std::clamp(std::max(from, to), 0, int(text->layout->text().size()));
    QString out = text->layout->text().mid(a, b - a);
    out.replace(QChar::LineSeparator, u'\n');
    return out;
}

// List markers are not searched, and in a table only the cell that contains the point is asked.
std::optional<QString> DocxBlockLayout::linkAt(QPointF point, qreal xOffset) const
{
    if (m_text)
        return m_text->linkAt(point - m_textOrigin);
    for (const Cell &cell : m_cells) {
        const QPointF p = point + QPointF(xOffset, 0);
        if (cell.rect.contains(p))
            return cell.text.linkAt(p - cell.textOrigin);
    }
    return std::nullopt;
}

} // namespace tavrin
