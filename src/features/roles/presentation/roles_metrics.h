#pragma once

#include "shared/theme/app_theme.h"

#include <QMargins>
#include <QSize>

namespace tavrin {

/// The role screens' spaces and sizes that the theme's tokens do not name, by
/// role, in logical pixels (t.spacing, t.radius and t.iconSize give the rest).
/// The screens read them here so that each layout call names a role.
struct RolesMetrics {
    int labelGap = 6;                 ///< between an empty or failed list's heading and its text
    int fieldGap = 10;                ///< between a form block's label and its field
    int pagePadding = 10;             ///< around the role list and its cards
    QSize errorIcon{48, 48};          ///< the picture above an empty or failed list's message
    QSize formIllustration{320, 320}; ///< the role form's picture beside the fields
    int formButtonWidth = 200; ///< the role form's submit and skip buttons on a desktop window
    QMargins cardPadding{12, 10, 12, 10}; ///< inside a role card
};

/// The role screens' metrics under the theme `t`.
[[nodiscard]] inline RolesMetrics rolesMetrics(const AppTheme &)
{
    return {};
}

} // namespace tavrin
