#pragma once

#include <QMargins>
#include <QSize>

namespace tavrin {

/// The date, time and schedule pickers' spaces and sizes that the theme's
/// tokens do not name, by role, in logical pixels (t.spacing, t.radius and
/// t.iconSize give the rest).
struct PickerMetrics {
    QMargins dialogPadding{20, 16, 20, 16};   ///< inside the date and time dialogs
    QMargins schedulePadding{20, 20, 20, 20}; ///< inside the schedule dialog
    int rowGap = 10;                          ///< between a dialog's rows and between its buttons
    QSize amPmButton{36, 30};                 ///< one half of the AM/PM toggle
    QSize monthButton{28, 24};                ///< the month switcher's arrows
    int monthButtonGap = 6;                   ///< between the two arrows
    int colonInset = 6;                       ///< each side of the time's colon
    int outline = 1;                          ///< the AM/PM segment's outline
};

/// The pickers' metrics.
[[nodiscard]] inline PickerMetrics pickerMetrics()
{
    return {};
}

} // namespace tavrin
