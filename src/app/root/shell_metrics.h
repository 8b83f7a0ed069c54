#pragma once

#include "shared/theme/app_theme.h"

#include <QSize>

namespace tavrin {

/// The app shell's spaces and sizes that the theme's tokens do not name, by
/// what they are for, in logical pixels (t.spacing, t.radius and t.iconSize
/// give the rest).
struct ShellMetrics {
    QSize topBarActionIcon{22, 22}; ///< the narrow top bar's action buttons
    int rule = 1;                   ///< the sidebar's rule, kept clear by its column
};

/// The shell's secondary text and icons (rows not chosen, hints).
[[nodiscard]] inline QColor shellMutedColor(const AppTheme &t)
{
    return t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.hintColor;
}

/// The shell's metrics under the theme `t`.
[[nodiscard]] inline ShellMetrics shellMetrics(const AppTheme &t)
{
    ShellMetrics m;
    m.rule = int(t.components.dividerThickness);
    return m;
}

} // namespace tavrin
