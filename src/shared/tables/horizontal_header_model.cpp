/*
 * Computes column positions and row numbers as plain arithmetic, without touching widgets.
 * layoutTableColumns() either places columns at their own widths, or first sums the fixed widths
 * and flex weights and then shares out the remaining space in a second pass.
 */
#include "shared/tables/horizontal_header_model.h"

#include <cmath>

namespace tavrin {

TableColumnLayout layoutTableColumns(const QList<HorizontalHeaderModel> &columns, bool showNumbers,
                                     bool horizontalScroll, int availableWidth)
{
    TableColumnLayout layout;
    const int numbers = showNumbers ? kTableNumberColumnWidth : 0;
    if (horizontalScroll) {
        int x = 0;
        if (showNumbers) {
            layout.spans.append({0, numbers});
            x = numbers;
        }
        for (const HorizontalHeaderModel &column : columns) {
            const int w = int(std::lround(column.width));
            layout.spans.append({x, w});
            x += w;
        }
        layout.tableWidth = x;
        return layout;
    }
    int fixed = numbers;
    int flexTotal = 0;
    for (const HorizontalHeaderModel &column : columns) {
        // An expanded column with flex 0 or less is treated as fixed, which also keeps flexTotal
        // above 0 wherever it divides.
        if (column.expanded && column.flex > 0)
            flexTotal += column.flex;
        else
            fixed += int(std::lround(column.width));
    }
    const int free = qMax(0, availableWidth - fixed);
    int x = 0;
    if (showNumbers) {
        layout.spans.append({0, numbers});
        x = numbers;
    }
    int flexUsed = 0;
    int freeUsed = 0;
    for (const HorizontalHeaderModel &column : columns) {
        int w = 0;
        if (column.expanded && column.flex > 0) {
            // Hand out rounding remainders so the shares add up to the free width.
            flexUsed += column.flex;
            // Rounds the running total, not each share: 100 px over three columns of flex 1 gives
            // edges 33, 67, 100 and widths 33, 34, 33.
            const int upTo = int(std::lround(double(free) * flexUsed / flexTotal));
            w = upTo - freeUsed;
            freeUsed = upTo;
        } else {
            w = int(std::lround(column.width));
        }
        layout.spans.append({x, w});
        x += w;
    }
    layout.tableWidth = qMax(x, availableWidth);
    return layout;
}

int tableRowNumber(int index, int currentPage, int pageSize, bool continueNumbers)
{
    // Index 0 on page 3 with 20 rows a page gives 41; pages count from 1.
    return continueNumbers ? (currentPage - 1) * pageSize + index + 1 : index + 1;
}

} // namespace tavrin
