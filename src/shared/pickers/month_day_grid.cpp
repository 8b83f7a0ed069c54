/*
 * Draws one month as a seven-column grid and turns clicks and keys into day choices. The cell list
 * is rebuilt from ScheduleCalendar::monthCells for painting, hit testing and measuring, so a new
 * month, selection or rule needs no cache to be refreshed. Painting and hit testing share cellRect
 * and therefore agree on where a day lies. A choice leaves as dayChosen and changes nothing here
 * until the owner calls setSelected. Arrow keys that cross a month edge emit monthRequested, and
 * the owner is expected to answer with setMonth.
 */
#include "shared/pickers/month_day_grid.h"

#include "shared/pickers/month_switcher.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/date_pattern.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kGridColumns = 7;
constexpr qreal kGridCellAspect = 1.1;
constexpr int kGridHeaderHeight = 22;

} // namespace

MonthDayGrid::MonthDayGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"monthDayGrid"_s);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

MonthDayGrid::~MonthDayGrid() = default;

void MonthDayGrid::setMonth(QDate month)
{
    m_month = QDate(month.year(), month.month(), 1);
    // The focus day is kept when it already lies in the new month, which preserves the day an
    // arrow key has just reached. Otherwise it falls back to the selected day if that is in this
    // month, else to the 1st.
    if (!m_focus.isValid() || m_focus.year() != m_month.year() ||
        m_focus.month() != m_month.month())
        m_focus = (m_selected && m_selected->year() == m_month.year() &&
                   m_selected->month() == m_month.month())
                      ? *m_selected
                      : m_month;
    // The row count differs between months, so the preferred height may change: 28 days starting
    // on a Sunday need 4 rows, 31 days starting on a Saturday need 6.
    updateGeometry();
    update();
}

void MonthDayGrid::setSelected(std::optional<QDate> date)
{
    m_selected = date;
    // A selection outside the shown month leaves the focus day alone, so the keyboard stays on a
    // visible day.
    if (date && date->year() == m_month.year() && date->month() == m_month.month())
        m_focus = *date;
    update();
}

void MonthDayGrid::setDisabledRule(std::function<bool(QDate)> disabled)
{
    m_disabled = std::move(disabled);
    update();
}

QList<MonthDayCell> MonthDayGrid::cells() const
{
    return ScheduleCalendar::monthCells(m_month, m_selected, m_disabled);
}

QStringList MonthDayGrid::weekdayLabels()
{
    // 7 January 2024 was a Sunday.
    const QDate sunday(2024, 1, 7);
    QStringList out;
    for (int i = 0; i < kGridColumns; ++i)
        out.append(formatDatePattern(QDateTime(sunday.addDays(i), QTime(0, 0)), u"E"));
    return out;
}

qreal MonthDayGrid::cellWidth() const
{
    // Seven columns have six gaps between them. The floor of 1 keeps cells from getting a zero or
    // negative width in a very narrow widget.
    return qMax<qreal>(1,
                       (width() - (kGridColumns - 1) * qreal(theme().spacing.xs)) / kGridColumns);
}

int MonthDayGrid::heightForWidth(int w) const
{
    const qreal cw =
        qMax<qreal>(1, (w - (kGridColumns - 1) * qreal(theme().spacing.xs)) / kGridColumns);
    const qreal ch = cw / kGridCellAspect;
    // Adding 6 before dividing rounds up to whole rows: 35 cells give 41 / 7 = 5, 36 cells give 42
    // / 7 = 6.
    const int rows = int((cells().size() + kGridColumns - 1) / kGridColumns);
    // Must match the steps in cellRect: the header, the rows and one gap fewer than rows. Rounding
    // up keeps the last row from being cut.
    return kGridHeaderHeight + qCeil(rows * ch + (rows - 1) * qreal(theme().spacing.xs));
}

QSize MonthDayGrid::sizeHint() const
{
    return {320, heightForWidth(320)};
}

QRectF MonthDayGrid::cellRect(int index) const
{
    const qreal cw = cellWidth();
    const qreal ch = cw / kGridCellAspect;
    // Index 9 lands in row 1, column 2, the third column of the second week.
    const int row = index / kGridColumns;
    const int col = index % kGridColumns;
    return {col * (cw + qreal(theme().spacing.xs)),
            kGridHeaderHeight + row * (ch + qreal(theme().spacing.xs)), cw, ch};
}

void MonthDayGrid::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QStringList names = weekdayLabels();
    p.setFont(t.font(t.text.labelMedium));
    const qreal cw = cellWidth();
    for (int i = 0; i < kGridColumns; ++i) {
        QColor c = t.colors.primaryText;
        // The first and last columns are Sunday and Saturday, drawn fainter than the working days.
        if (i == 0 || i == kGridColumns - 1)
            c.setAlphaF(c.alphaF() * 0.55f);
        p.setPen(c);
        p.drawText(QRectF(i * (cw + qreal(theme().spacing.xs)), 0, cw, kGridHeaderHeight),
                   Qt::AlignCenter, names[i]);
    }
    const QColor fill = pickerCellFill(t);
    const QList<MonthDayCell> all = cells();
    for (int i = 0; i < all.size(); ++i) {
        const MonthDayCell &cell = all[i];
        // Leading blanks take up an index, which pushes the 1st under its weekday, but nothing is
        // drawn for them.
        if (!cell.day)
            continue;
        const QRectF r = cellRect(i);
        p.setPen(Qt::NoPen);
        p.setBrush(cell.selected ? AppColors::brandLight() : fill);
        p.drawRoundedRect(r, 6, 6);
        const QDate date(m_month.year(), m_month.month(), *cell.day);
        if (hasFocus() && date == m_focus) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(t.colors.brand, 1.5));
            // The inset is half of the 1.5 pen, so the ring stays inside the cell.
            p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
        }
        QColor number = cell.selected ? AppColors::white() : t.colors.primaryText;
        // A selected day keeps its full-strength number even when it is disabled.
        if (cell.disabled && !cell.selected)
            number.setAlphaF(number.alphaF() * 0.35f);
        p.setPen(number);
        p.setFont(t.font(t.text.labelMedium));
        p.drawText(r, Qt::AlignCenter, QString::number(*cell.day));
    }
}

void MonthDayGrid::choose(QDate date)
{
    // Mouse and keyboard both pass through here, so the rule holds for both. Without a rule, any
    // day may be chosen.
    if (m_disabled && m_disabled(date))
        return;
    emit dayChosen(date);
}

void MonthDayGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QList<MonthDayCell> all = cells();
    for (int i = 0; i < all.size(); ++i) {
        // Blanks and the gaps between cells match nothing, so a click there is ignored.
        if (all[i].day && cellRect(i).contains(event->position())) {
            const QDate date(m_month.year(), m_month.month(), *all[i].day);
            m_focus = date;
            choose(date);
            return;
        }
    }
}

void MonthDayGrid::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -kGridColumns; break;
    case Qt::Key_Down: step = kGridColumns; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        choose(m_focus);
        event->accept();
        return;
    // Other keys go to the base class, which leaves them for the parent widget.
    default: QWidget::keyPressEvent(event); return;
    }
    m_focus = m_focus.addDays(step);
    // The focus day has already moved when the signal goes out: Right on 31 January sets it to 1
    // February, and setMonth(February) then keeps it.
    if (m_focus.month() != m_month.month() || m_focus.year() != m_month.year())
        emit monthRequested(QDate(m_focus.year(), m_focus.month(), 1));
    update();
    event->accept();
}

} // namespace tavrin

#include "moc_month_day_grid.cpp"
