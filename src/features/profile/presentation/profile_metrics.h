#pragma once

#include "shared/theme/app_theme.h"

#include <QMargins>
#include <QSize>

namespace tavrin {

/// The profile screens' spaces and sizes that the theme's tokens do not name,
/// by role, in logical pixels (t.spacing, t.radius and t.iconSize give the
/// rest). The screens read them here so that each layout call names a role.
struct ProfileMetrics {
    int fieldGap = 6;         ///< between a field's label and the field, and before a section title
    int blockGap = 10;        ///< between the blocks of the profile sheet
    int sectionGap = 14;      ///< between the sections of the narrow profile page
    QSize actionIcon{22, 22}; ///< the sheet's edit button and the warning mark
    QSize cameraIcon{13, 13}; ///< the camera mark on the photo button
    QSize sheetAvatar{88, 88};              ///< the photo on the profile sheet
    QSize editAvatar{84, 84};               ///< the photo in the profile editor's banner
    QSize pageAvatar{100, 100};             ///< the photo on the narrow profile page
    int deviceRowPad = 6;                   ///< above and below an active device's row
    QMargins cardPadding{16, 14, 16, 14};   ///< inside a profile card
    QMargins sheetPadding{16, 44, 16, 16};  ///< around the profile sheet, below its close button
    QMargins editorPadding{20, 44, 20, 16}; ///< around the profile editor, below its close button
    /// A value beside its label, a card's title and the sheet's name field:
    /// between the body's two sizes.
    TextStyle valueText{15, QFont::Medium, 1.4};
};

/// The profile screens' metrics under the theme `t`.
[[nodiscard]] inline ProfileMetrics profileMetrics(const AppTheme &)
{
    return {};
}

} // namespace tavrin
