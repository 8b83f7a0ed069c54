/*
 * Stateless integer arithmetic behind a pagination bar's item range and its page buttons.
 */
#include "shared/tables/pagination_math.h"

#include <algorithm>

namespace tavrin {

namespace {

constexpr int kPaginationWindow = 5;

} // namespace

PageRange pageRange(int currentPage, int perPage, int totalItems)
{
    const int first = (currentPage - 1) * perPage + 1;
    return {first, std::min(currentPage * perPage, totalItems)};
}

QList<int> visiblePages(int currentPage, int totalPages)
{
    const int window = std::clamp(totalPages, 0, kPaginationWindow);
    if (window == 0)
        return {};
    // Page 9 of 10 would start at 9 - 2 = 7, but the upper bound 10 - 5 + 1 = 6 gives 6..10.
    const int start = std::clamp(currentPage - window / 2, 1, std::max(totalPages - window + 1, 1));
    QList<int> pages;
    for (int page = start; page < start + window; ++page)
        pages.append(page);
    return pages;
}

} // namespace tavrin
