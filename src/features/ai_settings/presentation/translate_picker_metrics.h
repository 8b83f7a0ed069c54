#pragma once

#include "shared/theme/app_theme.h"

#include <QSize>

namespace tavrin {

/// The language picker's sizes that the theme's tokens do not name.
struct TranslatePickerMetrics {
    QSize flag{24, 18};        ///< a language's flag
    int rowHeight = 40;        ///< one language row
    qreal desktopWidth = 0.30; ///< of the window, as a right sheet
    int closeButton = 32;      ///< the header's close button
};

[[nodiscard]] inline TranslatePickerMetrics translatePickerMetrics(const AppTheme &)
{
    return {};
}

} // namespace tavrin
