#pragma once

#include <QSize>

namespace tavrin {

/// The pending lists' spaces and sizes that the theme's tokens do not name,
/// by role, in logical pixels (t.spacing, t.radius and t.iconSize give the rest).
struct PendingListMetrics {
    int cardLineGap = 6;        ///< between a card's time, its header row and its title
    int cardActionsGap = 10;    ///< above a card's actions
    QSize emptyPicture{56, 56}; ///< the picture of an empty list
};

/// The pending lists' metrics.
[[nodiscard]] inline PendingListMetrics pendingListMetrics()
{
    return {};
}

} // namespace tavrin
