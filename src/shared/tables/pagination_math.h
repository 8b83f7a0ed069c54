#pragma once

#include <QList>

namespace tavrin {

/// The shown range of a page: items first..last (1-based) of total.
struct PageRange {
    int first = 0;
    int last = 0;

    bool operator==(const PageRange &) const = default;
};

/// The range page `currentPage` (from 1) of `perPage` items shows of `totalItems`.
[[nodiscard]] PageRange pageRange(int currentPage, int perPage, int totalItems);

/// The page buttons of a pagination bar: a window of at most five pages
/// around the current one, shifted to stay inside 1..totalPages.
[[nodiscard]] QList<int> visiblePages(int currentPage, int totalPages);

} // namespace tavrin
