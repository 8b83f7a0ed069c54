#pragma once

#include "shared/theme/app_theme.h"

#include <QMargins>
#include <QSize>

namespace tavrin {

/// The member screens' spaces and sizes that the theme's tokens do not name,
/// by role, in logical pixels (t.spacing, t.radius and t.iconSize give the
/// rest). The screens read them here so that each layout call names a role.
struct MemberMetrics {
    int itemGap = 6;               ///< between small things in a line: icons, labels, roster rows
    int filterGap = 5;             ///< between the member list's search and position filter
    int blockGap = 10;             ///< between an avatar and its texts, and a form's fields
    int sectionGap = 14;           ///< between the sections of a sheet's body
    int emptyListTop = 40;         ///< above an empty roster's heading
    QSize inlineIcon{18, 18};      ///< edit and e-mail icons beside a text
    QSize listIcon{28, 28};        ///< the leading icon of the member list's summary rows
    QSize errorIcon{48, 48};       ///< the picture above a failed list's message
    int pagePadding = 10;          ///< around the member list's table
    int sheetHeader = 56;          ///< a side sheet's header
    int stepTab = 56;              ///< a tab of the invite stepper
    int stepIndicator = 36;        ///< the invite stepper's step line
    int stepDotPitch = 12;         ///< one activation step dot with its gap
    int stepDotsHeight = 10;       ///< the activation step dots' line
    QSize editAvatarBox{150, 150}; ///< the photo block of the member profile editor
    int rolePickerWidth = 400;     ///< the conversation role picker dialog
    QMargins cardPadding{14, 12, 14, 12};     ///< inside member cards and summary rows
    QMargins noticePadding{14, 10, 14, 10};   ///< inside the activation notice row
    QMargins badgePadding{10, 4, 10, 4};      ///< inside the private-chat badge
    QMargins chipPadding{10, 4, 4, 4};        ///< inside an invite chip, before its close icon
    QMargins bannerPadding{16, 0, 16, 14};    ///< inside the group banner, over the photo
    QMargins cellPadding{6, 4, 6, 4};         ///< inside a member table cell
    QMargins identityPadding{12, 10, 12, 12}; ///< around the quick view's name block
    QSize inviteIllustration{180, 120};       ///< the invite stepper's picture
};

/// The member screens' metrics under the theme `t`.
[[nodiscard]] inline MemberMetrics memberMetrics(const AppTheme &t)
{
    MemberMetrics m;
    m.sheetHeader = t.components.appBar.height;
    return m;
}

} // namespace tavrin
