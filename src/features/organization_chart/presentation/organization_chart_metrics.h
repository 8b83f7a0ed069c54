#pragma once

#include "shared/theme/app_theme.h"

#include <QSize>

namespace tavrin {

/// The organization chart's spaces and sizes that the theme's tokens do not
/// name, by role, in logical pixels (t.spacing, t.radius and t.iconSize give
/// the rest). The screens read them here so that each layout call names a role.
struct OrganizationChartMetrics {
    QSize chartButton{30, 30};      ///< the chart's round zoom and expand buttons
    QSize chartButtonIcon{18, 18};  ///< the icon inside a chart button
    int rule = 1;                   ///< the rule between the chart's buttons
    int ruleLength = 20;            ///< how tall that rule stands
    int formColumnWidth = 440;      ///< the add-department form's column
    QSize addCard{200, 110};        ///< the dashed card that adds a department
    QSize headingSkeleton{120, 10}; ///< the loading bar of a department's heading
    QSize rowSkeleton{160, 12};     ///< the loading bar of a member row
    QSize fieldSkeleton{300, 40};   ///< the loading block of a form field
};

/// The organization chart's metrics under the theme `t`.
[[nodiscard]] inline OrganizationChartMetrics organizationChartMetrics(const AppTheme &t)
{
    OrganizationChartMetrics m;
    m.rule = int(t.components.dividerThickness);
    return m;
}

} // namespace tavrin
