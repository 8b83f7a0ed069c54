#pragma once

#include "shared/theme/app_theme.h"

#include <QMargins>
#include <QSize>

namespace tavrin {

/// The company screens' spaces and sizes that the theme's tokens do not name,
/// by role, in logical pixels (t.spacing, t.radius and t.iconSize give the
/// rest). The screens read them here so that each layout call names a role.
struct CompanyMetrics {
    int itemGap = 6;            ///< between a policy card's title and its badge
    int blockGap = 10;          ///< between a row's logo and texts, and between filter controls
    QSize actionIcon{22, 22};   ///< close buttons and info-row icons of the company sheets
    QSize checkIcon{18, 18};    ///< the mark of the current company in lists
    QSize switchMark{12, 12};   ///< the switch mark over a company's logo
    int switchMarkOverhang = 4; ///< room the switch mark takes past the logo
    QSize errorIcon{48, 48};    ///< the picture above a failed list's message
    QSize policyIllustration{360, 360};      ///< the chatting policy's picture
    int listOutline = 1;                     ///< room inside a bordered list for its outline
    QMargins cardPadding{14, 12, 14, 12};    ///< inside company cards
    QMargins infoRowPadding{16, 14, 16, 14}; ///< inside an info sheet's rows
    QMargins listRowPadding{4, 14, 4, 14};   ///< inside a company list row
};

/// The company screens' metrics under the theme `t`.
[[nodiscard]] inline CompanyMetrics companyMetrics(const AppTheme &t)
{
    CompanyMetrics m;
    m.listOutline = int(t.components.dividerThickness);
    return m;
}

} // namespace tavrin
