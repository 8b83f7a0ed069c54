#pragma once

#include <QColor>

namespace tavrin {

/// The fixed colours of the summary templates' house style, the same in both
/// themes: the section number's square, links and the column words.
struct MinuteTemplateColors {
    QColor badge;   ///< 0xFF1D2AA6, the section number's square
    QColor onBadge; ///< white, the number on it
    QColor link;    ///< 0xFF2437E0
    QColor pros;    ///< 0xFF4CAF50
    QColor cons;    ///< 0xFFFF9800
    QColor risks;   ///< 0xFFB00020
    QColor stripe;  ///< 0xFFEEEEEE, every second row in the light theme (drawn at 35 %)
};

[[nodiscard]] MinuteTemplateColors minuteTemplateColors();

} // namespace tavrin
