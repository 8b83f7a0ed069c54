/*
 * Shows a long list of rows of differing heights while holding widgets only for those near the
 * view. Each change notes an anchor, the row at the top of the view or the newest end, and hands
 * it to place(). That lays out the tops from known or estimated heights, scrolls back to the
 * anchor, makes and measures the rows in view, and repeats while heights change. It then positions
 * the live widgets and releases the distant ones. After a paint, a queued call makes the rows just
 * outside the view.
 */
#include "shared/lists/windowed_widget_list.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Heights that change while the view is placed settle within a few passes;
// the bound keeps a widget whose height depends on its own placement from
// looping.
constexpr int kPlacePasses = 6;
// Being this many pixels short of the end still counts as being at it.
constexpr int kNewestSlack = 2;

int measure(QWidget *widget, int width)
{
    // Prefers the height for this width, as wrapped text needs; a negative answer falls back to
    // the size hint.
    int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : -1;
    if (height < 0)
        height = widget->sizeHint().height();
    return std::max(height, widget->minimumHeight());
}

} // namespace

WindowedWidgetList::WindowedWidgetList(Factory factory, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_factory(std::move(factory))
{
    setObjectName(u"windowedWidgetList"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // Rows draw as on a plain page: a scroll area's viewport would hand them
    // its Base role, and with it Text in place of the WindowText they set.
    viewport()->setBackgroundRole(QPalette::Window);
    verticalScrollBar()->setSingleStep(24);
}

WindowedWidgetList::~WindowedWidgetList() = default;

void WindowedWidgetList::setMetrics(Metrics metrics)
{
    // Taken under the old metrics, which the present tops were computed with.
    const Anchor kept = anchor();
    m_metrics = metrics;
    for (Slot &slot : m_rows)
        slot.width = -1;
    place(kept);
}

void WindowedWidgetList::setHeader(QWidget *header)
{
    if (m_header)
        m_header->deleteLater();
    m_header = header;
    if (header)
        header->setParent(viewport());
    place(anchor());
}

void WindowedWidgetList::setRows(QList<Row> rows, bool remakeAll)
{
    // Must be read before m_rows is replaced, as it pairs the old rows with their tops.
    const Anchor kept = anchor();
    QHash<QString, std::size_t> previous;
    previous.reserve(qsizetype(m_rows.size()));
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        previous.insert(m_rows[i].row.key, i);
    std::vector<Slot> next;
    next.reserve(std::size_t(rows.size()));
    for (Row &row : rows) {
        Slot slot;
        if (const auto it = previous.constFind(row.key); it != previous.cend()) {
            Slot &old = m_rows[*it];
            // A changed row keeps its old height as the estimate of its new one.
            slot.height = old.height;
            // An unchanged row keeps its widget and its measured width, so place() need not make
            // or measure it again. remakeAll forces new widgets for all rows.
            if (old.row.revision == row.revision && !remakeAll) {
                slot.width = old.width;
                // Moved out of the old slot, so that the release loop below leaves it alone. A
                // second row with the same key finds nullptr here and gets a widget of its own
                // when placed.
                slot.widget = std::exchange(old.widget, nullptr);
            }
        }
        slot.row = std::move(row);
        next.push_back(std::move(slot));
    }
    for (Slot &gone : m_rows)
        release(gone);
    m_rows = std::move(next);
    place(kept);
}

QWidget *WindowedWidgetList::widgetFor(const QString &key) const
{
    for (const Slot &slot : m_rows)
        if (slot.widget && slot.row.key == key)
            return slot.widget;
    return nullptr;
}

QList<QWidget *> WindowedWidgetList::liveWidgets() const
{
    QList<QWidget *> widgets;
    for (const Slot &slot : m_rows)
        if (slot.widget)
            widgets.append(slot.widget);
    return widgets;
}

bool WindowedWidgetList::isRowAtOrBelowViewTop(int row) const
{
    // The tops exist only after a layout, so a row without one yet gives false.
    if (row < 0 || std::size_t(row) >= m_tops.size())
        return false;
    const QScrollBar *bar = verticalScrollBar();
    return m_tops[std::size_t(row)] >= bar->value();
}

bool WindowedWidgetList::atNewest() const
{
    const QScrollBar *bar = verticalScrollBar();
    return bar->value() >= bar->maximum() - kNewestSlack;
}

int WindowedWidgetList::available() const
{
    return std::max(0, viewport()->width() - m_metrics.margins.left() - m_metrics.margins.right());
}

int WindowedWidgetList::headerHeight() const
{
    // A hidden header takes neither height nor spacing.
    if (!m_header || m_header->isHidden())
        return 0;
    return m_header->sizeHint().height() + m_metrics.spacing;
}

int WindowedWidgetList::rowWidth(const QWidget *widget) const
{
    const int most = std::min({available(), m_metrics.maxRowWidth, widget->maximumWidth()});
    // The lower bound is capped too, since std::clamp needs its bounds in order. With 480 at most,
    // a hint of 700 gives 480 even if the widget's minimum hint is 500.
    const int least = std::min(widget->minimumSizeHint().width(), most);
    return std::clamp(widget->sizeHint().width(), least, most);
}

WindowedWidgetList::Anchor WindowedWidgetList::anchor() const
{
    // Before the first layout, or with no rows, the list counts as being at the newest end, so it
    // opens at the bottom.
    if (m_tops.size() != m_rows.size() || m_rows.empty() || atNewest())
        return Anchor{{}, 0, true};
    const int value = verticalScrollBar()->value();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const int height = m_rows[i].height >= 0 ? m_rows[i].height : m_metrics.estimatedRowHeight;
        // The first row reaching below the view's top is the anchor. With top 300, height 100 and
        // the bar at 340 its offset is -40; should rows above grow by 50, restore() sets 350 + 40
        // = 390 and the row stays put on screen.
        if (m_tops[i] + height > value)
            return Anchor{m_rows[i].row.key, m_tops[i] - value, false};
    }
    return Anchor{{}, 0, true};
}

void WindowedWidgetList::restore(const Anchor &anchor)
{
    QScrollBar *bar = verticalScrollBar();
    if (anchor.atNewest) {
        bar->setValue(bar->maximum());
        return;
    }
    // If the anchor's row is gone, the bar stays where setRange() left it.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].row.key == anchor.key) {
            bar->setValue(m_tops[i] - anchor.offset);
            return;
        }
    }
}

void WindowedWidgetList::layoutTops()
{
    m_tops.resize(m_rows.size());
    m_laidOutHeader = headerHeight();
    // With a top margin of 10, no header, spacing 8, a first height of 50 and an estimate of 40
    // for the second, the tops are 10 and 68 and the rows end at 108.
    int y = m_metrics.margins.top() + m_laidOutHeader;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (i > 0)
            y += m_metrics.spacing;
        m_tops[i] = y;
        y += m_rows[i].height >= 0 ? m_rows[i].height : m_metrics.estimatedRowHeight;
    }
    m_total = y + m_metrics.margins.bottom();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_total - viewport()->height()));
}

void WindowedWidgetList::place(const Anchor &anchor)
{
    // Setting the bar calls scrollContentsBy(), and new widgets can raise layout requests; the
    // flag keeps these from starting a second placement inside this one.
    if (m_placing)
        return;
    m_placing = true;
    QScrollBar *bar = verticalScrollBar();
    const int viewHeight = viewport()->height();
    // Rows in view are made now; those of the margin once the view is drawn.
    const int margin = m_prefetching ? viewHeight / 2 : 0;
    for (int pass = 0; pass < kPlacePasses; ++pass) {
        // Each pass starts from fresh tops and the anchor, because a height measured in the last
        // one shifts the rows below it and with them what is in view.
        layoutTops();
        restore(anchor);
        const int from = bar->value() - margin;
        const int to = bar->value() + viewHeight + margin;
        bool changed = false;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            Slot &slot = m_rows[i];
            const int height = slot.height >= 0 ? slot.height : m_metrics.estimatedRowHeight;
            if (m_tops[i] + height < from || m_tops[i] > to)
                continue;
            if (!slot.widget) {
                slot.widget = m_factory(slot.row.key, viewport());
                // A factory that gives no widget leaves the row at its estimated or last known
                // height.
                if (!slot.widget)
                    continue;
                slot.widget->ensurePolished();
                slot.width = -1;
            }
            const int width = rowWidth(slot.widget);
            // Already measured at this width; a height changed by the contents themselves is
            // caught by remeasureLive().
            if (slot.width == width && slot.height >= 0)
                continue;
            const int measured = measure(slot.widget, width);
            ++m_measures;
            slot.width = width;
            // Only a changed height calls for another pass, as a changed width alone moves no row.
            changed = changed || measured != slot.height;
            slot.height = measured;
        }
        if (!changed)
            break;
    }

    const int value = bar->value();
    // Half a view each side is kept, so that a wheel's step finds its rows made.
    const int keepFrom = value - viewHeight / 2;
    const int keepTo = value + viewHeight + viewHeight / 2;
    // Content shorter than the view sits at the bottom.
    const int shift = std::max(0, viewHeight - m_total);
    // Notes whether a row in the kept range still lacks a widget, which makes the next paint queue
    // prefetchMargin().
    m_marginMissing = false;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Slot &slot = m_rows[i];
        const int height = slot.height >= 0 ? slot.height : m_metrics.estimatedRowHeight;
        // With a view of 600 and the bar at 1000, rows touching 700 to 1900 are kept.
        const bool kept = m_tops[i] + height >= keepFrom && m_tops[i] <= keepTo;
        if (!slot.widget) {
            m_marginMissing = m_marginMissing || kept;
            continue;
        }
        if (!kept) {
            release(slot);
            continue;
        }
        // Tops are in list coordinates; taking off the bar's value makes them viewport
        // coordinates.
        slot.widget->setGeometry(m_metrics.margins.left(), m_tops[i] - value + shift, slot.width,
                                 slot.height);
        slot.widget->show();
    }
    if (m_header && !m_header->isHidden())
        m_header->setGeometry(m_metrics.margins.left(), m_metrics.margins.top() - value + shift,
                              available(), m_header->sizeHint().height());
    viewport()->update();
    m_placing = false;
    emit viewMoved();
}

void WindowedWidgetList::prefetchMargin()
{
    // Cleared before the early return, so that a later paint can queue another call.
    m_prefetchQueued = false;
    if (!m_marginMissing)
        return;
    // Widens the making range in place() by half a view on each side, the same range that its last
    // step keeps.
    m_prefetching = true;
    place(anchor());
    m_prefetching = false;
}

void WindowedWidgetList::remeasureLive()
{
    // Read before the heights change, while they still match the tops.
    const Anchor kept = anchor();
    bool changed = false;
    for (Slot &slot : m_rows) {
        if (!slot.widget)
            continue;
        const int width = rowWidth(slot.widget);
        const int measured = measure(slot.widget, width);
        changed = changed || measured != slot.height || width != slot.width;
        slot.height = measured;
        slot.width = width;
    }
    // Without this test each layout request would place all rows again, even when no size had
    // changed.
    if (changed || headerHeight() != m_laidOutHeader)
        place(kept);
}

void WindowedWidgetList::release(Slot &slot)
{
    if (!slot.widget)
        return;
    QWidget *widget = std::exchange(slot.widget, nullptr);
    widget->hide();
    // Out of the tree at once, so that a search of the list finds only the live rows.
    widget->setParent(nullptr);
    // Deferred, since the call may have come from within one of the widget's own event handlers.
    widget->deleteLater();
}

void WindowedWidgetList::resizeEvent(QResizeEvent *event)
{
    // Read before place() lays out anew, while the bar still has its old range; a list at its
    // newest end so stays there.
    const Anchor kept = anchor();
    QAbstractScrollArea::resizeEvent(event);
    place(kept);
}

void WindowedWidgetList::scrollContentsBy(int, int)
{
    // Rows are set from the bar's value instead of being shifted by the deltas. A change made by
    // place() itself is skipped, as it sets the rows at its end.
    if (!m_placing)
        place(anchor());
}

bool WindowedWidgetList::viewportEvent(QEvent *event)
{
    // A row's contents changed size (a picture arrived, a header was shown).
    if (event->type() == QEvent::LayoutRequest && !m_placing)
        remeasureLive();
    const bool handled = QAbstractScrollArea::viewportEvent(event);
    // Waits for a paint, so that the rows in view appear before time goes into the margin; the
    // flag allows one queued call at a time.
    if (event->type() == QEvent::Paint && m_marginMissing && !m_prefetchQueued) {
        m_prefetchQueued = true;
        QMetaObject::invokeMethod(this, &WindowedWidgetList::prefetchMargin, Qt::QueuedConnection);
    }
    return handled;
}

} // namespace tavrin

#include "moc_windowed_widget_list.cpp"
