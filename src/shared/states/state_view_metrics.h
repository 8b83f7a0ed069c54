#pragma once

#include <QSize>

namespace tavrin {

/// The kit's state views' pictures and gaps that the theme's tokens do not
/// name, by role, in logical pixels (t.spacing and t.iconSize give the rest).
struct StateViewMetrics {
    QSize failurePicture{48, 48};        ///< above a failed load's message
    QSize compactFailurePicture{40, 40}; ///< above the compact disconnection message
    QSize disconnectedPicture{160, 160}; ///< the full disconnection illustration
    int subtitleGap = 6;                 ///< between an empty state's title and subtitle
    QSize skeletonCircle{28, 28};        ///< a circular skeleton placeholder
};

/// The state views' metrics.
[[nodiscard]] inline StateViewMetrics stateViewMetrics()
{
    return {};
}

} // namespace tavrin
