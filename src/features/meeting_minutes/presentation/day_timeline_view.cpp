/*
 * Lays a day's entries out as side-by-side boxes on an hour grid, paints them and turns a click
 * back into an entry id. setEntries runs the layout once and keeps the boxes; painting and hit
 * testing both get their pixels from tileRect, so what is drawn is what can be clicked. Vertical
 * positions are fixed by the layout, while horizontal ones come from the current width at each
 * call, so a resize needs no new layout. Boxes refer to entries by index, so the two lists must
 * change together.
 */
#include "features/meeting_minutes/presentation/day_timeline_view.h"

#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr qreal kTileGap = 2;

int minuteOfDay(QTime time)
{
    return time.hour() * 60 + time.minute();
}

} // namespace

QList<DayTimelineBox> layoutDayTimeline(const QList<DayTimelineEntry> &entries, qreal hourHeight)
{
    // Indices are sorted rather than the entries, so each box can be written back at its entry's
    // own place. The stable sort keeps entries with the same start in their given order, the
    // earlier one taking the column further left.
    QList<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return entries.at(a).start < entries.at(b).start; });
    QList<DayTimelineBox> boxes(entries.size());
    // Clusters of entries that overlap one another, directly or through a
    // neighbour: each takes the first free column, all share one width.
    QList<int> cluster;
    // For each column of the open cluster, the minute at which its latest entry ends.
    QList<int> columnEnds;
    int clusterEnd = -1;
    // The number of columns is known only when a cluster is complete, so it is written to its
    // members here.
    const auto closeCluster = [&] {
        for (const int index : std::as_const(cluster))
            boxes[index].columns = int(columnEnds.size());
        cluster.clear();
        columnEnds.clear();
    };
    for (const int index : std::as_const(order)) {
        const DayTimelineEntry &entry = entries.at(index);
        const int start = minuteOfDay(entry.start);
        // Zero or negative lengths count as one minute, and the end is cut at midnight: 60 minutes
        // from 23:30 become 1410 to 1440.
        const int end = std::min(kMinutesPerDay, start + std::max(1, entry.minutes));
        // With 9:00-10:00, 9:30-10:30 and 10:00-11:00, the third starts at 600, before the
        // cluster's end of 630, so it joins. Column 0 ended at 600 and is free again, so all three
        // share two columns.
        if (start >= clusterEnd)
            closeCluster();
        int column = 0;
        while (column < columnEnds.size() && columnEnds.at(column) > start)
            ++column;
        if (column == columnEnds.size())
            columnEnds.append(end);
        else
            columnEnds[column] = end;
        clusterEnd = cluster.isEmpty() ? end : std::max(clusterEnd, end);
        cluster.append(index);
        boxes[index] = DayTimelineBox{index, column, 1, start * hourHeight / 60.0,
                                      (end - start) * hourHeight / 60.0};
    }
    // No later entry closes the last cluster; without this call its boxes would keep a column
    // count of 1.
    closeCluster();
    return boxes;
}

QTime dayTimelineInitialTime(QDate day, QDate today, QTime now,
                             const QList<DayTimelineEntry> &entries)
{
    // In the first hour of the day, going back 3600 seconds would wrap round to 23:xx.
    if (day == today)
        return now.hour() == 0 ? QTime(0, 0) : now.addSecs(-3600);
    if (!entries.isEmpty()) {
        QTime first = entries.first().start;
        for (const DayTimelineEntry &entry : entries)
            first = std::min(first, entry.start);
        return first;
    }
    return QTime(9, 0);
}

DayTimelineView::DayTimelineView(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(24 * kHourHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
}

DayTimelineView::~DayTimelineView() = default;

void DayTimelineView::setEntries(QList<DayTimelineEntry> entries)
{
    m_entries = std::move(entries);
    m_boxes = layoutDayTimeline(m_entries, kHourHeight);
    update();
}

int DayTimelineView::yOf(QTime time)
{
    // Integer pixels: 9:30 is minute 570, which gives 570 * 64 / 60 = 608.
    return minuteOfDay(time) * kHourHeight / 60;
}

QSize DayTimelineView::sizeHint() const
{
    return {480, 24 * kHourHeight};
}

QRectF DayTimelineView::tileRect(const DayTimelineBox &box) const
{
    // At a width of 480 and two columns, each column is (480 - 58 - 2) / 2 = 210 wide and its tile
    // 208. The height never falls below 18, so a 15-minute entry, 16 pixels in the layout, reaches
    // slightly into the time after it.
    const qreal left = kRulerWidth + kTileGap;
    const qreal column = (qreal(width()) - left - kTileGap) / box.columns;
    return {left + box.column * column, box.top + 1, column - kTileGap,
            std::max(18.0, box.height - 2)};
}

std::optional<QString> DayTimelineView::entryAt(QPoint point) const
{
    for (const DayTimelineBox &box : m_boxes) {
        if (tileRect(box).contains(point))
            return m_entries.at(box.entry).id;
    }
    return std::nullopt;
}

void DayTimelineView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<QString> id = entryAt(event->position().toPoint());
        id && onEntryActivated)
        onEntryActivated(*id);
}

void DayTimelineView::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), t.scheme.surface);
    painter.setFont(t.font(t.text.micro));
    for (int hour = 0; hour <= 24; ++hour) {
        const int y = hour * kHourHeight;
        painter.setPen(t.dividerColor);
        painter.drawLine(QPointF(kRulerWidth, y + 0.5), QPointF(width(), y + 0.5));
        // Hour 24 gets no label, since QTime(24, 0) is not a valid time.
        if (hour == 24)
            break;
        painter.setPen(t.hintColor);
        painter.drawText(QRectF(0, y + 2, kRulerWidth - 8, 16), Qt::AlignRight | Qt::AlignTop,
                         QTime(hour, 0).toString(u"HH:mm"_s));
    }
    painter.setPen(t.dividerColor);
    painter.drawLine(QPointF(kRulerWidth + 0.5, 0), QPointF(kRulerWidth + 0.5, height()));
    for (const DayTimelineBox &box : m_boxes) {
        const DayTimelineEntry &entry = m_entries.at(box.entry);
        const QRectF tile = tileRect(box);
        QPainterPath path;
        path.addRoundedRect(tile, t.radius.xs, t.radius.xs);
        painter.fillPath(path, t.scheme.primaryContainer);
        painter.fillRect(QRectF(tile.left(), tile.top(), 3, tile.height()), t.colors.brand);
        painter.setPen(t.scheme.onPrimaryContainer);
        painter.setFont(meetingMinuteFont(t, t.text.labelMedium, QFont::DemiBold));
        const QRectF text = tile.adjusted(8, 2, -4, -2);
        const QString title =
            painter.fontMetrics().elidedText(entry.title, Qt::ElideRight, int(text.width()));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, title);
        // The caption sits 16 pixels below the title and needs a taller tile: a 30-minute entry
        // has 32 - 2 = 30 pixels and shows its title alone.
        if (tile.height() >= 34) {
            painter.setFont(t.font(t.text.labelSmall));
            painter.drawText(
                text.adjusted(0, 16, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                painter.fontMetrics().elidedText(entry.caption, Qt::ElideRight, int(text.width())));
        }
    }
}

} // namespace tavrin

#include "moc_day_timeline_view.cpp"
