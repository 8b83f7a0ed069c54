/*
 * Displays one sheet as a table with a frozen column of row numbers and a zoom that holds a focal
 * point still. Two table views share one model: the frozen one lies over column 0 of the other,
 * and linked scroll bars keep their rows level. Column widths are stored for zoom 1 and multiplied
 * on use, so dragging and zooming work on the same map. A zoom lays out and scrolls at once as far
 * as the old ranges allow, then a queued step finishes the scroll.
 */
#include "shared/document_views/spreadsheet_grid.h"

#include "shared/theme/app_colors.h"
#include "shared/theme/scroll_bar_style.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kSheetCellInset = 8;

QColor sheetGridLine(const AppTheme &t)
{
    return t.isDark() ? t.scheme.surfaceContainerHighest : AppColors::neutralFill();
}

QFont sheetFont(qreal size, QFont::Weight weight)
{
    QFont f = theme().unscaledFont(TextStyle{size, weight});
    // Whole pixels, and at least 1 because Qt does not accept a pixel size of 0: 13.65 becomes 14,
    // and 0.3 becomes 1.
    f.setPixelSize(std::max(1, int(std::lround(size))));
    return f;
}

// Draws a cell's text (one line, elided, inset 8) and its right and bottom
// grid lines.
class SheetCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    double zoom = 1.0;

    // The base paint() is not called, so no style background, hover or focus is drawn; the
    // background is the viewport's own.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const AppTheme &t = theme();
        const bool number = index.column() == 0;
        const QRect box = option.rect.adjusted(kSheetCellInset, 0, -kSheetCellInset, 0);
        const QFont font = sheetFont(
            (number ? SpreadsheetGrid::kHeaderFontSize : SpreadsheetGrid::kCellFontSize) * zoom,
            QFont::Normal);
        painter->save();
        painter->setFont(font);
        painter->setPen(number ? t.scheme.onSurfaceVariant : t.scheme.onSurface);
        const QString text =
            QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, box.width());
        painter->drawText(box, Qt::AlignVCenter | (number ? Qt::AlignHCenter : Qt::AlignLeft),
                          text);
        painter->setPen(sheetGridLine(t));
        // QRect's right and bottom edges are the last pixels inside it, so each cell draws its
        // lines within its own area and its neighbours do not paint over them.
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

// Column letters centred in weight 600, with the grid lines of the body.
class SheetHeaderView final : public QHeaderView {
public:
    explicit SheetHeaderView(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
    }
    double zoom = 1.0;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        const AppTheme &t = theme();
        painter->save();
        painter->fillRect(rect, t.scheme.surface);
        const QFont font = sheetFont(SpreadsheetGrid::kHeaderFontSize * zoom, QFont::DemiBold);
        painter->setFont(font);
        painter->setPen(t.scheme.onSurfaceVariant);
        painter->drawText(rect, Qt::AlignCenter,
                          model()->headerData(logicalIndex, Qt::Horizontal).toString());
        painter->setPen(sheetGridLine(t));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->restore();
    }
};

} // namespace

/// Column 0 is "#", the row number; column j + 1 is sheet column j.
class SheetTableModel final : public QAbstractTableModel {
public:
    SheetTableModel(const SpreadsheetSheet *sheet, QObject *parent)
        : QAbstractTableModel(parent)
        , m_sheet(sheet)
    {
    }

    int rowCount(const QModelIndex &parent) const override
    {
        // A valid parent means a cell, and cells of a flat table have no children.
        return parent.isValid() ? 0 : int(m_sheet->rows.size());
    }
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : m_sheet->columnCount + 1;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        if (index.column() == 0)
            return QString::number(index.row() + 1);
        // rows.at() needs a valid row, while value() tolerates a row with fewer cells than
        // columnCount and yields an empty value for the rest.
        return m_sheet->rows.at(index.row()).value(index.column() - 1);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        // Shifted by one like the data: section 0 has no text, section 1 is "A".
        return section == 0 ? QString() : spreadsheetColumnLetters(section - 1);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Enabled but neither selectable nor editable, which makes the sheet read-only.
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

private:
    // Borrowed from the grid, which owns both the sheet and this model.
    const SpreadsheetSheet *m_sheet;
};

/// A table view whose geometry can be brought up to date at once.
class SheetTableView final : public QTableView {
public:
    explicit SheetTableView(QWidget *parent)
        : QTableView(parent)
    {
        setHorizontalHeader(new SheetHeaderView(this));
        setItemDelegate(new SheetCellDelegate(this));
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFocusPolicy(Qt::NoFocus);
        // The delegate draws the grid lines itself, so the built-in ones would double them.
        setShowGrid(false);
        setWordWrap(false);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        setFrameShape(QFrame::NoFrame);
    }
    // updateGeometries() is protected in Qt. Exposing it lets the queued step of a zoom bring the
    // scroll ranges up to date before using them.
    void syncGeometries() { updateGeometries(); }
    void setZoom(double zoom)
    {
        // Both casts rely on the delegate and header installed by the constructor; replacing
        // either with another type would break them.
        static_cast<SheetCellDelegate *>(itemDelegate())->zoom = zoom;
        static_cast<SheetHeaderView *>(horizontalHeader())->zoom = zoom;
    }
};

QString spreadsheetColumnLetters(int column)
{
    QString letters;
    // There is no zero digit, hence the - 1 in each step. 25 gives "Z"; 26 gives "A", then 26 / 26
    // - 1 = 0 gives another "A", so "AA"; 701 gives "ZZ" and 702 "AAA". A negative column gives an
    // empty string.
    for (int j = column; j >= 0; j = j / 26 - 1)
        letters.prepend(QChar(u'A' + j % 26));
    return letters;
}

SpreadsheetGrid::SpreadsheetGrid(SpreadsheetSheet sheet, double zoom, QWidget *parent)
    : QWidget(parent)
    , m_sheet(std::move(sheet))
    , m_zoom(zoom)
    , m_model(new SheetTableModel(&m_sheet, this))
    , m_table(new SheetTableView(this))
    , m_frozen(new SheetTableView(this))
{
    setObjectName(u"spreadsheetGrid"_s);
    m_table->setObjectName(u"spreadsheetCells"_s);
    m_frozen->setObjectName(u"spreadsheetRowNumbers"_s);
    // The models come first, because hiding and sizing columns below needs the sections they
    // create.
    m_table->setModel(m_model);
    m_frozen->setModel(m_model);
    // The frozen view shows only "#", over the same column of the cells, which
    // scroll under it.
    for (int c = 1; c < m_model->columnCount({}); ++c)
        m_frozen->setColumnHidden(c, true);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->raise();
    // Linked both ways, so scrolling over either view moves both. This does not loop, because a
    // scroll bar emits valueChanged just when its value really changes.
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, m_table->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { columnResized(column, width); });
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                if (column == 0)
                    columnResized(0, width);
            });
    themeController().bind(this, [this](const AppTheme &t) {
        for (QTableView *view :
             {static_cast<QTableView *>(m_table), static_cast<QTableView *>(m_frozen)}) {
            QPalette pal = view->palette();
            // Cells paint no background of their own, so the surface colour behind them comes from
            // the palette.
            pal.setColor(QPalette::Base, t.scheme.surface);
            pal.setColor(QPalette::Window, t.scheme.surface);
            view->setPalette(pal);
            applyThinScrollBar(view->horizontalScrollBar(), t);
            applyThinScrollBar(view->verticalScrollBar(), t);
            view->viewport()->update();
        }
    });
    applyZoom();
}

SpreadsheetGrid::~SpreadsheetGrid() = default;

QTableView *SpreadsheetGrid::cells() const
{
    return m_table;
}

QTableView *SpreadsheetGrid::rowNumbers() const
{
    return m_frozen;
}

qreal SpreadsheetGrid::widthOf(int column) const
{
    // Widths are keyed by column letters, with "#" for the row numbers, which no letter name can
    // equal.
    const QString name = column == 0 ? u"#"_s : spreadsheetColumnLetters(column - 1);
    const qreal base = column == 0 ? kRowNumberWidth : kColumnWidth;
    return m_widths.value(name, base) * m_zoom;
}

void SpreadsheetGrid::columnResized(int column, int newWidth)
{
    // resizeSection() also emits sectionResized, and storing those rounded sizes would make widths
    // drift: 101 at zoom 0.5 rounds to 51 pixels, which would be stored as 102.
    if (m_applying)
        return;
    const QString name = column == 0 ? u"#"_s : spreadsheetColumnLetters(column - 1);
    // Stored for zoom 1: a column dragged to 300 pixels at zoom 2 is kept as 150 and shows as 75
    // at zoom 0.5.
    m_widths.insert(name, newWidth / m_zoom);
    // Column 0 exists in both views, so the one that was not dragged must follow, and the frozen
    // view must be as wide as its column.
    if (column == 0) {
        m_applying = true;
        m_table->horizontalHeader()->resizeSection(0, newWidth);
        m_frozen->horizontalHeader()->resizeSection(0, newWidth);
        m_applying = false;
        placeRowNumbers();
    }
}

void SpreadsheetGrid::applyZoom()
{
    // Set for the whole pass, so that columnResized() ignores the sizes applied here.
    m_applying = true;
    const int rowHeight = int(std::lround(kRowHeight * m_zoom));
    const int headerHeight = int(std::lround(kHeaderHeight * m_zoom));
    const int minimum = int(std::lround(kMinColumnWidth * m_zoom));
    for (SheetTableView *view : {m_table, m_frozen}) {
        view->setZoom(m_zoom);
        // Replaces the style's own minimum height, which could be larger than a row at low zoom.
        view->verticalHeader()->setMinimumSectionSize(1);
        view->verticalHeader()->setDefaultSectionSize(rowHeight);
        view->horizontalHeader()->setMinimumSectionSize(minimum);
        view->horizontalHeader()->setFixedHeight(headerHeight);
        // In the frozen view the columns after 0 are hidden; Qt just remembers a new size for a
        // hidden section and leaves it hidden.
        for (int c = 0; c < m_model->columnCount({}); ++c)
            view->horizontalHeader()->resizeSection(c, int(std::lround(widthOf(c))));
        view->viewport()->update();
    }
    m_applying = false;
    placeRowNumbers();
}

void SpreadsheetGrid::placeRowNumbers()
{
    const int numberWidth = m_frozen->horizontalHeader()->sectionSize(0);
    // The table is placed before its viewport height is read for the frozen view. That height plus
    // the header's leaves out the horizontal scroll bar, so the frozen view does not cover it.
    m_table->setGeometry(rect());
    const int frame = m_table->frameWidth();
    m_frozen->setGeometry(frame, frame, numberWidth,
                          m_table->viewport()->height() + m_table->horizontalHeader()->height());
}

void SpreadsheetGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeRowNumbers();
}

void SpreadsheetGrid::zoomAround(double previous, double next, std::optional<QPointF> focal)
{
    Q_UNUSED(previous);
    if (next == m_zoom)
        return;
    QScrollBar *h = m_table->horizontalScrollBar();
    QScrollBar *v = m_table->verticalScrollBar();
    struct Axis {
        QScrollBar *bar;
        qreal offset;
        qreal maximum;
        qreal viewport;
        qreal focal;
    };
    // Without a focal point the viewport's top left corner stays where it is.
    const QPointF p = focal.value_or(QPointF());
    // Offsets and ranges are read before applyZoom(), since the new layout may change them.
    Axis axes[2] = {{h, qreal(h->value()), qreal(h->maximum()), qreal(h->pageStep()), p.x()},
                    {v, qreal(v->value()), qreal(v->maximum()), qreal(v->pageStep()), p.y()}};
    // Taken from the zoom this grid last applied, not from the previous value passed in, because
    // the offsets above belong to that layout.
    const double ratio = next / m_zoom;
    m_zoom = next;
    applyZoom();
    qreal targets[2];
    for (int i = 0; i < 2; ++i) {
        const Axis &a = axes[i];
        // The content is the maximum plus the viewport. With maximum 400, viewport 200 and ratio
        // 2, it grows from 600 to 1200, so the new maximum is 1000.
        const qreal newMax = std::max<qreal>(0, (a.maximum + a.viewport) * ratio - a.viewport);
        // Keeps the content under the focal point in place: with offset 100, focal 50 and ratio 2,
        // content position 150 moves to 300, and the target 300 - 50 = 250 puts it back at 50.
        targets[i] = std::clamp((a.offset + a.focal) * ratio - a.focal, 0.0, newMax);
        // The old layout cannot scroll further yet.
        a.bar->setValue(int(std::lround(std::min(targets[i], a.maximum))));
    }
    m_lastTarget = QPointF(targets[0], targets[1]);
    // Once the new sizes are laid out, go the rest of the way.
    const int generation = ++m_finishGeneration;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != m_finishGeneration)
            return;
        m_table->syncGeometries();
        for (auto [bar, target] : {std::pair{m_table->horizontalScrollBar(), m_lastTarget.x()},
                                   std::pair{m_table->verticalScrollBar(), m_lastTarget.y()}}) {
            // Clamped again to the real range, which can differ from the computed one because each
            // row and column was rounded to whole pixels. Moving the vertical bar carries the row
            // numbers along through the linked scroll bars.
            const int value = int(std::lround(std::clamp<qreal>(target, 0, bar->maximum())));
            if (bar->value() != value)
                bar->setValue(value);
        }
    });
}

} // namespace tavrin

#include "moc_spreadsheet_grid.cpp"
