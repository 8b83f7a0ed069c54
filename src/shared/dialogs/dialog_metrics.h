#pragma once

#include <QMargins>
#include <QSize>

namespace tavrin {

/// The kit dialogs' spaces and sizes that the theme's tokens do not name, by
/// role, in logical pixels (t.spacing, t.radius and t.iconSize give the rest).
struct DialogMetrics {
    QSize closeIcon{20, 20};                  ///< the cross in a dialog's corner
    int iconTapPadding = 4;                   ///< room around an icon button's glyph, each side
    int rowGap = 10;                          ///< between a dialog's rows and between its buttons
    QMargins infoPadding{20, 16, 20, 20};     ///< inside the information dialog
    QMargins confirmPadding{20, 12, 20, 20};  ///< inside the confirmation dialog
    QMargins progressPadding{24, 24, 24, 24}; ///< around the blocking progress indicator
    QMargins warningPadding{12, 10, 12, 10};  ///< inside the disconnection warning
    QSize warningDisc{30, 30};                ///< the disc behind the disconnection warning's icon
    QSize warningIcon{16, 16};                ///< the disconnection warning's icon
};

/// The kit dialogs' metrics.
[[nodiscard]] inline DialogMetrics dialogMetrics()
{
    return {};
}

} // namespace tavrin
