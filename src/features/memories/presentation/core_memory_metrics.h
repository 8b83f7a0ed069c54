#pragma once

#include "shared/theme/app_theme.h"

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// The memory page's spaces and sizes by role, in logical pixels, for what
/// the theme's tokens do not name.
struct CoreMemoryMetrics {
    int wideHeaderInset = 16;        ///< the header's side padding on wide windows
    int narrowHeaderInset = 3;       ///< and on narrow ones
    int wideFrom = 768;              ///< the window width that counts as wide for the header
    int bubbleIndent = 36;           ///< the bubbles' left indent, as another person's messages
    int bubbleMaxWidth = 640;        ///< a bubble never grows wider than a reading line
    int listInset = 12;              ///< space above the oldest and below the newest bubble
    int pagingLead = 5;              ///< bubbles from the oldest at which the next page loads
    int estimatedBubbleHeight = 150; ///< counted for a bubble not yet near the view
    int emptyIcon = 64;              ///< the empty state's book
    int actionHeight = 48;           ///< the editor's action buttons
    int kindIcon = 14;               ///< a bubble's and a pending card's kind and audience icons
    int sheetKindIcon = 16;          ///< the detail sheet's kind and audience icons
    int avatarRadius = 14;           ///< a bubble's author
    int sheetSideInset = 24;         ///< the detail sheet's left and right padding
    int sheetEndInset = 16;          ///< and its top and bottom padding
    int editWidth = 142;             ///< the detail sheet's "Edit"
    int editHeight = 46;
};

/// The memory views' card: a rounded surface with a hairline border.
void paintMemorySurface(QWidget *widget, qreal radius);

[[nodiscard]] inline CoreMemoryMetrics coreMemoryMetrics(const AppTheme &)
{
    return CoreMemoryMetrics{};
}

} // namespace tavrin
