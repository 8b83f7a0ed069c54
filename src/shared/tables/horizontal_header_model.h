#pragma once

#include <QList>
#include <QString>

namespace tavrin {

/// One column of ReusableTable.
struct HorizontalHeaderModel {
    QString title;
    /// The width in pixels when the table scrolls sideways.
    qreal width = 200;
    Qt::Alignment alignment = Qt::AlignCenter;
    /// Takes a flexible share of the width when the table does not scroll sideways.
    bool expanded = true;
    int flex = 1;

    bool operator==(const HorizontalHeaderModel &) const = default;
};

/// Where the columns of a table go: the leading number column (when shown)
/// first, then one span per column.
struct TableColumnLayout {
    int tableWidth = 0;
    /// x and width of every column, the number column included.
    QList<std::pair<int, int>> spans;

    bool operator==(const TableColumnLayout &) const = default;
};

/// The width of the number column.
inline constexpr int kTableNumberColumnWidth = 50;

/// Lays the columns out: sideways-scrolling tables use every column's width;
/// others fill `availableWidth`, expanded columns sharing what the fixed
/// ones leave by flex. Header and body use the same spans so they line up.
[[nodiscard]] TableColumnLayout layoutTableColumns(const QList<HorizontalHeaderModel> &columns,
                                                   bool showNumbers, bool horizontalScroll,
                                                   int availableWidth);

/// The number shown on row `index`: continued across pages when asked.
[[nodiscard]] int tableRowNumber(int index, int currentPage, int pageSize, bool continueNumbers);

} // namespace tavrin
