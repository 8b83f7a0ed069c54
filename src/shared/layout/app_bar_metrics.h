#pragma once

#include <QSize>

namespace tavrin {

/// The kit's app bar's sizes that the theme's tokens do not name, by role, in
/// logical pixels (t.spacing and t.iconSize give the rest).
struct AppBarMetrics {
    QSize menuIcon{28, 28}; ///< the bar's menu glyph
    QSize backIcon{15, 15}; ///< the bar's back chevron
    QSize button{40, 40};   ///< the tap area of the menu and back buttons
};

/// The app bar's metrics.
[[nodiscard]] inline AppBarMetrics appBarMetrics()
{
    return {};
}

} // namespace tavrin
