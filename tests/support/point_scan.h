#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

namespace tavrin::test {

/// A point of `area` at which `wanted(point)` holds, looked for on an 8 px
/// grid, then a 4 px one, then at every second pixel, each point tried once.
/// A probe of a painted list lays its row out again, and what tests look for
/// (a bubble, a chip, a card) is nearly always larger than the coarse grid,
/// while a part two pixels wide is still found.
template <typename Wanted>
std::optional<QPoint> scanForPoint(const QRect &area, Wanted &&wanted)
{
    for (const int step : {8, 4, 2}) {
        for (int y = area.top(); y <= area.bottom(); y += step)
            for (int x = area.left(); x <= area.right(); x += step) {
                const int dx = x - area.left();
                const int dy = y - area.top();
                if (step < 8 && dx % (2 * step) == 0 && dy % (2 * step) == 0)
                    continue; // tried on the coarser grid
                if (wanted(QPoint(x, y)))
                    return QPoint(x, y);
            }
    }
    return std::nullopt;
}

} // namespace tavrin::test
