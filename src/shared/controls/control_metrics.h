#pragma once

#include <QSize>

namespace tavrin {

/// The kit controls' spaces and sizes that the theme's tokens do not name, by
/// role, in logical pixels (t.spacing, t.radius and t.iconSize give the rest).
struct ControlMetrics {
    int backGap = 6;            ///< between a side sheet's back chevron and its title
    QSize backIcon{20, 20};     ///< a side sheet's back chevron
    QSize infinityIcon{40, 40}; ///< a balance with no quota
};

/// The kit controls' metrics.
[[nodiscard]] inline ControlMetrics controlMetrics()
{
    return {};
}

} // namespace tavrin
