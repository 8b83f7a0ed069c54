/*
 * Wraps items into rows by their size hints. One routine, arrange(), serves both the height query
 * and the real placement, so the height promised to the parent matches the rows later set.
 */
#include "shared/layout/flow_layout.h"

#include <QWidget>

namespace tavrin {

FlowLayout::FlowLayout(Qt::Alignment alignment, int gap, QWidget *parent)
    : QLayout(parent)
    , m_alignment(alignment)
    , m_gap(gap)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items; takeAt(0) gives nullptr once the list is empty, which ends the
    // loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    // Runs the same wrapping without moving an item; only the width of this rectangle matters.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // The largest single item sets the minimum, as rows can wrap down to one item each.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    (void)arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    QList<QList<QLayoutItem *>> rows(1);
    int rowWidth = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const int width = item->sizeHint().width();
        // With a width of 100 and a gap of 8, items of 40, 40 and 30 give 88 for the first two; 88
        // + 8 + 30 = 126 wraps the third. An empty row takes its item even when that is too wide.
        if (!rows.last().isEmpty() && rowWidth + m_gap + width > area.width()) {
            rows.append(QList<QLayoutItem *>());
            rowWidth = 0;
        }
        rowWidth += (rows.last().isEmpty() ? 0 : m_gap) + width;
        rows.last().append(item);
    }
    int y = area.top();
    for (const auto &row : rows) {
        if (row.isEmpty())
            continue;
        // Starts one gap short, so that n items count n - 1 gaps.
        int width = -m_gap;
        int height = 0;
        for (const QLayoutItem *item : row) {
            width += item->sizeHint().width() + m_gap;
            height = qMax(height, item->sizeHint().height());
        }
        int x = area.left();
        if (m_alignment & Qt::AlignHCenter)
            x += (area.width() - width) / 2;
        else if (m_alignment & Qt::AlignRight)
            x += area.width() - width;
        for (QLayoutItem *item : row) {
            const QSize size = item->sizeHint();
            if (place)
                item->setGeometry(QRect(
                    QPoint(x, m_alignment & Qt::AlignTop ? y : y + (height - size.height()) / 2),
                    size));
            x += size.width() + m_gap;
        }
        y += height + m_gap;
    }
    const QMargins margins = contentsMargins();
    // Takes off the gap added after the last row; the clamp covers a layout with no visible items.
    return qMax(0, y - m_gap - rect.top() + margins.bottom());
}

} // namespace tavrin
