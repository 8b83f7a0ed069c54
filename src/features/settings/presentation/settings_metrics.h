#pragma once

#include "shared/theme/app_theme.h"

#include <QMargins>
#include <QSize>

namespace tavrin {

/// The settings screens' spaces and sizes that the theme's tokens do not name,
/// by role, in logical pixels (t.spacing, t.radius and t.iconSize give the
/// rest). The screens read them here so that each layout call names a role.
struct SettingsMetrics {
    int rowGap = 10;                      ///< between a row's icon and label, and the theme choices
    int sectionGap = 14;                  ///< between the sections of a settings sheet
    int categoryGap = 10;                 ///< above a category header in the settings list
    QSize rowIcon{22, 22};                ///< the leading icon of a storage row
    int rule = 1;                         ///< the preview's rule under its top bar
    QMargins titlePadding{20, 14, 20, 8}; ///< around the settings page's title
    QSize sortPicture{240, 280};          ///< the chat setting's picture of an order, as drawn
    /// A settings section's heading under the page's title, and its subtitle.
    TextStyle sectionHeading{15, QFont::Bold, 1.4};
};

/// The settings screens' metrics under the theme `t`.
[[nodiscard]] inline SettingsMetrics settingsMetrics(const AppTheme &t)
{
    SettingsMetrics m;
    m.rule = int(t.components.dividerThickness);
    return m;
}

} // namespace tavrin
