#pragma once

#include "shared/theme/app_theme.h"

#include <QMargins>
#include <QSize>
#include <QtMath>

namespace tavrin {

/// The kit's popup panels' spaces and sizes (menus, dropdowns, the member,
/// tag and type-ahead pickers) that the theme's tokens do not name, by role,
/// in logical pixels (t.spacing, t.radius and t.iconSize give the rest).
struct MenuMetrics {
    int outline = 1;                            ///< a panel's outline, kept clear by its content
    int rowGap = 10;                            ///< between a row's avatar or mark and its texts
    QMargins compactRowPadding{12, 6, 12, 6};   ///< inside a picker's heading row
    QMargins noticePadding{12, 10, 12, 10};     ///< inside a panel's notice or failure line
    QMargins searchPadding{10, 10, 10, 4};      ///< around a dropdown's search field
    QMargins tagSearchPadding{10, 10, 10, 10};  ///< around the tag picker's search field
    QMargins tagSheetTopPadding{10, 10, 10, 0}; ///< above the tag sheet's close cross
    QMargins tagHeadingPadding{12, 10, 12, 6};  ///< around the tag picker's list heading
    QMargins tagFooterPadding{10, 6, 10, 10};   ///< around the tag picker's create button
    int tagFooterGap = 10;                      ///< the empty footer's height without a button
    int tagSearchInset = 12;                    ///< the tag search's edges to its text and icon
    int tagSearchIconGap = 8;                   ///< between the tag search's icon and its text
    QSize chipRemoveIcon{14, 14};               ///< the cross on a chosen tag's chip
    int selectedTagTick = 12;                   ///< the tick in a chosen tag's box
    QSize addMoreButton{26, 26};                ///< the tag row's add-more button
    int suffixGap = 5;                          ///< between a type-ahead's suffix marks
};

/// The panels' metrics under the theme `t`.
[[nodiscard]] inline MenuMetrics menuMetrics(const AppTheme &t)
{
    MenuMetrics m;
    m.outline = qCeil(t.components.dividerThickness);
    return m;
}

} // namespace tavrin
