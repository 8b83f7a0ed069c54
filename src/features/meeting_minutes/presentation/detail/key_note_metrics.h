#pragma once

#include "shared/theme/app_theme.h"

#include <QSize>

namespace tavrin {

/// The key notes' and the drafts sheet's sizes by role, in logical pixels,
/// for what the theme's tokens do not name.
struct KeyNoteMetrics {
    int avatarRadius = 16;
    int nameToNote = 2;       ///< between a draft row's name and its note
    int draftRowGap = 8;      ///< between the drafts sheet's rows
    int draftsButton = 36;    ///< the header's "Drafts" icon button
    int badgeInset = 4;       ///< room above and right of the icon for the badge
    int badgeHeight = 16;     ///< also the badge's least width
    int badgePadding = 8;     ///< around the badge's digits, both sides together
    int emptyTextWidth = 320; ///< the wrapped text of a tab's empty state
    QSize errorIcon{40, 40};
    QSize emptyIcon{56, 56};
};

[[nodiscard]] inline KeyNoteMetrics keyNoteMetrics(const AppTheme &)
{
    return KeyNoteMetrics{};
}

} // namespace tavrin
