/*
 * Shows rows as painted stripes, borders and numbers, and keeps cell widgets only for the rows
 * near the viewport. Construction, resizing and the vertical scroll bar's signals lead to
 * relayout(), which computes one column layout, hands it to header and body, sizes the scroll area
 * and then asks the body for the visible rows. The body needs the layout before the rows, since
 * new cells are placed from its spans. Header and body both read the table's single m_options
 * through references, so what they paint and measure agrees.
 */
#include "shared/tables/reusable_table.h"

#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QFrame>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kTableCellPadding = 5;
constexpr int kTableBorderWidth = 2;
constexpr int kTableHeaderCellMaxHeight = 50;
constexpr int kTableRowsOutsideView = 4;

QColor tableBorder(const ReusableTable::Options &options)
{
    QColor c = options.borderColor.value_or(AppColors::brandLight());
    // Scales the colour's own alpha instead of replacing it, so a border colour given at alpha 0.5
    // ends up at 0.1.
    c.setAlphaF(c.alphaF() * 0.2);
    return c;
}

QColor stripeColor(const AppTheme &t)
{
    if (!t.isDark())
        return AppColors::paleBrandTint();
    // A faint lift of the surface, mixed here rather than left translucent:
    // nothing is painted under the rows, so a translucent stripe showed
    // whatever the backing store held (a light band in the dark theme).
    const QColor base = t.scheme.surface;
    const QColor ink = t.scheme.onSurface;
    // Each channel moves 5 % of the way from surface to ink: a surface channel of 0.10 and an ink
    // channel of 0.90 give 0.14. The result is opaque.
    constexpr float lift = 0.05F;
    return QColor::fromRgbF(base.redF() + (ink.redF() - base.redF()) * lift,
                            base.greenF() + (ink.greenF() - base.greenF()) * lift,
                            base.blueF() + (ink.blueF() - base.blueF()) * lift);
}

QScrollArea *plainScrollArea(QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // The content keeps the size that setLayoutSpans() and relayout() give it. A resizable scroll
    // area would fit the widget to the viewport by itself and override those sizes.
    area->setWidgetResizable(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

} // namespace

/// The header: painted titles over the brand blue.
class ReusableTableHeader final : public QWidget {
public:
    ReusableTableHeader(const ReusableTable::Options &options, QWidget *parent)
        : QWidget(parent)
        , m_options(options)
    {
        setObjectName(u"reusableTableHeader"_s);
        setFixedHeight(options.headerHeight);
        // Maximum makes the width hint an upper bound, so the header may shrink below its columns
        // but does not grow past them.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    void setLayoutSpans(TableColumnLayout layout)
    {
        m_layout = std::move(layout);
        // sizeHint() is derived from m_layout, so the parent layout has to be told to ask for it
        // again.
        updateGeometry();
        update();
    }
    // As wide as the columns, but never a minimum: the columns follow the
    // table's width, and a fixed header width would keep the window from
    // ever getting narrower than it was.
    [[nodiscard]] QSize sizeHint() const override
    {
        return {m_layout.tableWidth, m_options.headerHeight};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, m_options.headerHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const QRectF r = rect();
        const qreal k = theme().radius.sm;
        // The path starts at the bottom left and curves only at the two top corners; the bottom
        // stays square to meet the first row.
        shape.moveTo(r.left(), r.bottom() + 1);
        shape.lineTo(r.left(), r.top() + k);
        shape.quadTo(r.left(), r.top(), r.left() + k, r.top());
        shape.lineTo(r.right() + 1 - k, r.top());
        shape.quadTo(r.right() + 1, r.top(), r.right() + 1, r.top() + k);
        shape.lineTo(r.right() + 1, r.bottom() + 1);
        shape.closeSubpath();
        painter.fillPath(shape, AppColors::brandLight());
        painter.setPen(AppColors::white());
        painter.setFont(t.font(t.text.bodyMedium));
        const int cellHeight = qMin(height(), kTableHeaderCellMaxHeight);
        const int top = (height() - cellHeight) / 2;
        // Counts through the spans in painting order. The number column, when shown, takes span 0
        // and pushes the titles one further. value() gives a default span when the layout has
        // fewer entries, where at() would be out of range.
        int span = 0;
        if (m_options.showNumbers) {
            const auto [x, w] = m_layout.spans.value(span++);
            painter.drawText(
                QRect(x + kTableCellPadding, top, w - 2 * kTableCellPadding, cellHeight),
                Qt::AlignCenter, u"No"_s);
        }
        for (const HorizontalHeaderModel &column : m_options.columns) {
            const auto [x, w] = m_layout.spans.value(span++);
            const QRect cell(x + kTableCellPadding, top, w - 2 * kTableCellPadding, cellHeight);
            const QString title =
                painter.fontMetrics().elidedText(column.title, Qt::ElideRight, cell.width());
            // The column supplies only the horizontal alignment; the vertical centring is added
            // here.
            painter.drawText(cell, int(column.alignment) | Qt::AlignVCenter, title);
        }
    }

private:
    // Bound to the table's member, not to the constructor argument, which has been moved from by
    // the time the header is made.
    const ReusableTable::Options &m_options;
    TableColumnLayout m_layout;
};

/// The rows: stripes and cell borders painted, cell views only for the rows
/// in view.
class ReusableTableBody final : public QWidget {
public:
    ReusableTableBody(const ReusableTable::Options &options, QWidget *parent)
        : QWidget(parent)
        , m_options(options)
    {
        setObjectName(u"reusableTableBody"_s);
        // paintEvent() looks up the theme colours afresh, so a theme change needs a repaint but no
        // new layout.
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }

    void setLayoutSpans(TableColumnLayout layout)
    {
        m_layout = std::move(layout);
        // The body is as tall as the whole table, so the scroll bar covers rows without widgets
        // too: 1000 rows of 50 px make 50000 px. The resize can change the scroll range and
        // re-enter relayout() through rangeChanged, which is why m_layout is set first; the nested
        // call asks for the same size and so resizes nothing further.
        resize(m_layout.tableWidth, m_options.rowCount * m_options.rowHeight);
        // Built rows keep their widgets and are only moved, because the column widths may have
        // changed with the table's width.
        for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
            placeRow(it.key(), it.value());
        update();
    }

    /// Builds the rows that overlap [top, bottom) and drops the others.
    void showRange(int top, int bottom)
    {
        // Keeps the divisions below valid for a row height of zero. With 50 px rows, the range
        // 1000..1400 gives 20 - 4 = 16 to 28 + 4 = 32, cut to the last row. With no rows, last is
        // -1, so whatever was built is dropped and nothing is added.
        const int h = qMax(1, m_options.rowHeight);
        const int first = qMax(0, top / h - kTableRowsOutsideView);
        const int last = qMin(m_options.rowCount - 1, bottom / h + kTableRowsOutsideView);
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            if (it.key() < first || it.key() > last) {
                // A cell already destroyed elsewhere reads as null through its QPointer, and
                // deleting null does nothing.
                for (QWidget *cell : std::as_const(it.value()))
                    delete cell;
                // erase() returns the next entry, so the iterator advances by itself here and by
                // ++ only for rows that are kept.
                it = m_rows.erase(it);
            } else {
                ++it;
            }
        }
        if (!m_options.rowBuilder)
            return;
        for (int row = first; row <= last; ++row) {
            // A row still in range keeps its widgets, and with them state such as focus or typed
            // text, while the user scrolls nearby.
            if (m_rows.contains(row))
                continue;
            QList<QPointer<QWidget>> cells;
            for (QWidget *cell : m_options.rowBuilder(row)) {
                cell->setParent(this);
                // setParent() hides a widget, so it must be shown explicitly afterwards.
                cell->show();
                cells.append(cell);
            }
            placeRow(row, cells);
            m_rows.insert(row, cells);
        }
    }

    [[nodiscard]] QList<int> builtRows() const { return m_rows.keys(); }
    [[nodiscard]] QWidget *cell(int row, int column) const
    {
        const auto it = m_rows.constFind(row);
        // The column counts the builder's cells, without the "No" column. An index outside the
        // list yields a null QPointer and so nullptr.
        return it == m_rows.constEnd() ? nullptr : it->value(column).data();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        const int h = m_options.rowHeight;
        if (h <= 0)
            return;
        // Paints only the rows the exposed rectangle touches: with 50 px rows, y from 120 to 260
        // means rows 2 to 5.
        const int first = qMax(0, event->rect().top() / h);
        const int last = qMin(m_options.rowCount - 1, event->rect().bottom() / h);
        const QColor border = tableBorder(m_options);
        const QColor stripe = stripeColor(t);
        const int lastSpan = int(m_layout.spans.size()) - 1;
        for (int row = first; row <= last; ++row) {
            const int y = row * h;
            painter.fillRect(QRect(0, y, m_layout.tableWidth, h),
                             row % 2 == 0 ? t.scheme.surface : stripe);
            for (int span = 0; span <= lastSpan; ++span) {
                const auto [x, w] = m_layout.spans.at(span);
                // A cell paints its left and bottom edges. Its right edge is the next cell's left
                // one, so only the last span closes itself; otherwise the inner lines would be
                // twice as wide.
                painter.fillRect(QRect(x, y, kTableBorderWidth, h), border);
                painter.fillRect(QRect(x, y + h - kTableBorderWidth, w, kTableBorderWidth), border);
                if (span == lastSpan)
                    painter.fillRect(QRect(x + w - kTableBorderWidth, y, kTableBorderWidth, h),
                                     border);
            }
            if (m_options.showNumbers && !m_layout.spans.isEmpty()) {
                const auto [x, w] = m_layout.spans.first();
                painter.setPen(t.scheme.onSurface);
                painter.setFont(t.font(t.text.bodyMedium));
                const int number = tableRowNumber(row, m_options.currentPage, m_options.pageSize,
                                                  m_options.continueNumbersAcrossPages);
                painter.drawText(QRect(x + kTableCellPadding, y, w - 2 * kTableCellPadding, h),
                                 Qt::AlignRight | Qt::AlignVCenter, QString::number(number));
            }
        }
    }

private:
    // Fits a row's cells into their columns, both when the row is built and when the layout
    // changes. Cells that are gone, or that have no column to go to, are skipped.
    void placeRow(int row, const QList<QPointer<QWidget>> &cells)
    {
        // Span 0 belongs to the painted number when numbers are shown, so builder cell 0 then goes
        // into span 1.
        const int offset = m_options.showNumbers ? 1 : 0;
        const int y = row * m_options.rowHeight;
        for (int c = 0; c < cells.size(); ++c) {
            QWidget *cell = cells.at(c);
            if (!cell || c + offset >= m_layout.spans.size())
                continue;
            const auto [x, w] = m_layout.spans.at(c + offset);
            // The bottom border is kept free of the cell: a 100 px column in a 50 px row leaves a
            // room of 90 by 48.
            const QRect room(x + kTableCellPadding, y, qMax(0, w - 2 * kTableCellPadding),
                             m_options.rowHeight - kTableBorderWidth);
            // Cells sit at the left, vertically centred.
            const QSize hint = cell->sizeHint();
            // A cell gets its preferred size but no more than the room; one without a valid hint,
            // such as a plain QWidget, fills it. A 20 px high cell in a 48 px room starts 14 px
            // down.
            const int cw = qMin(room.width(), hint.isValid() ? hint.width() : room.width());
            const int ch = qMin(room.height(), hint.isValid() ? hint.height() : room.height());
            cell->setGeometry(room.x(), room.y() + (room.height() - ch) / 2, cw, ch);
        }
    }

    const ReusableTable::Options &m_options;
    TableColumnLayout m_layout;
    // Keyed by row index. QMap keeps its keys sorted, and builtRows() relies on that for its
    // ascending order.
    QMap<int, QList<QPointer<QWidget>>> m_rows;
};

ReusableTable::ReusableTable(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(u"reusableTable"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    m_frame = new QWidget;
    auto *column = new QVBoxLayout(m_frame);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);
    m_header = new ReusableTableHeader(m_options, m_frame);
    // The alignment keeps the header at its hinted width instead of stretching it across the
    // frame.
    column->addWidget(m_header, 0, Qt::AlignLeft);
    m_bodyScroll = plainScrollArea(m_frame);
    // Sideways movement is left to m_sideways, which holds header and body together, so titles and
    // columns cannot drift apart.
    m_bodyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new ReusableTableBody(m_options, m_bodyScroll);
    m_bodyScroll->setWidget(m_body);
    column->addWidget(m_bodyScroll, 1);
    // A short table stays under its header; the space below it stays empty.
    column->addStretch(0);
    if (m_options.horizontalScroll) {
        m_sideways = plainScrollArea(this);
        m_sideways->setObjectName(u"reusableTableSideways"_s);
        m_sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_sideways->setWidget(m_frame);
        outer->addWidget(m_sideways);
    } else {
        m_frame->setParent(this);
        outer->addWidget(m_frame);
    }
    connect(m_bodyScroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { relayout(); });
    // The body's viewport takes its size after the table's own resize: rows
    // that come into view then are built too.
    connect(m_bodyScroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { relayout(); });
    // Gives header and body a layout at once, so the getters have something to report before the
    // first resize event.
    relayout();
}

ReusableTable::~ReusableTable() = default;

QScrollBar *ReusableTable::verticalScrollBar() const
{
    return m_bodyScroll->verticalScrollBar();
}

QScrollBar *ReusableTable::horizontalScrollBar() const
{
    return m_sideways ? m_sideways->horizontalScrollBar() : nullptr;
}

TableColumnLayout ReusableTable::columnLayout() const
{
    // Computed from the current width on each call; nothing is cached.
    return layoutTableColumns(m_options.columns, m_options.showNumbers, m_options.horizontalScroll,
                              width());
}

QList<int> ReusableTable::builtRows() const
{
    return m_body->builtRows();
}

QWidget *ReusableTable::cell(int row, int column) const
{
    return m_body->cell(row, column);
}

int ReusableTable::rowNumber(int row) const
{
    // Takes the same arguments as the body's paintEvent(), so the answer matches the number on
    // screen.
    return tableRowNumber(row, m_options.currentPage, m_options.pageSize,
                          m_options.continueNumbersAcrossPages);
}

void ReusableTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ReusableTable::relayout()
{
    const TableColumnLayout layout = columnLayout();
    m_header->setLayoutSpans(layout);
    m_body->setLayoutSpans(layout);
    const int bodyHeight = m_options.rowCount * m_options.rowHeight;
    if (m_sideways) {
        // The frame is not sized by its scroll area, so its height is worked out here. With a 400
        // px viewport and a 40 px header, five 50 px rows give a body of 250 and a frame of 290,
        // while twenty rows are held to 360 and 400 and scroll.
        const int room = qMax(0, m_sideways->viewport()->height() - m_options.headerHeight);
        m_bodyScroll->setFixedSize(layout.tableWidth, qMin(room, bodyHeight));
        m_frame->resize(layout.tableWidth, m_options.headerHeight + m_bodyScroll->height());
    } else {
        // Here the box layout picks the height, and this cap stops it from stretching the body
        // beyond its rows.
        m_bodyScroll->setMaximumHeight(bodyHeight);
    }
    // Read only after the sizes are set, because a shorter scroll range can pull the value back.
    const int top = m_bodyScroll->verticalScrollBar()->value();
    m_body->showRange(top, top + m_bodyScroll->viewport()->height());
}

} // namespace tavrin

#include "moc_reusable_table.cpp"
