#pragma once

#include <QSize>

namespace tavrin {

/// The kit fields' spaces and sizes that the theme's tokens do not name, by
/// role, in logical pixels (t.spacing, t.radius and t.iconSize give the rest).
struct FieldMetrics {
    int dialRuleHeight = 20;       ///< the rule between a phone field's dial code and its number
    int dialIconGap = 6;           ///< between the phone icon and the dial code
    QSize searchClearIcon{18, 18}; ///< the search field's clear mark
    int multilineRoom = 4;         ///< a multi-line field's height past its lines
};

/// The kit fields' metrics.
[[nodiscard]] inline FieldMetrics fieldMetrics()
{
    return {};
}

} // namespace tavrin
