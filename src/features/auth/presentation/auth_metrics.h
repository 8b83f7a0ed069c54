#pragma once

#include "shared/theme/app_theme.h"

#include <QSize>

namespace tavrin {

/// The sign-in screens' spaces and sizes that the theme's tokens do not name,
/// by role, in logical pixels (t.spacing, t.radius and t.iconSize give the
/// rest). The screens read them here so that each layout call names a role.
struct AuthMetrics {
    int countdownGap = 6;    ///< between the code's countdown and its resend action
    int formGap = 10;        ///< between the blocks of the code form and the sign-out dialog
    int toggleOutline = 1;   ///< the method toggle's outline, kept clear inside it
    QSize makerLogo{28, 14}; ///< the maker's mark in the sign-in credit line
};

/// The sign-in screens' metrics under the theme `t`.
[[nodiscard]] inline AuthMetrics authMetrics(const AppTheme &)
{
    return {};
}

} // namespace tavrin
