/*
 * Returns constant opaque colours as a fresh value on each call; the fainter stripe is left to the
 * code that draws it.
 */
#include "shared/theme/minute_template_colors.h"

namespace tavrin {

MinuteTemplateColors minuteTemplateColors()
{
    MinuteTemplateColors c;
    c.badge = QColor::fromRgba(0xFF1D2AA6);
    c.onBadge = QColor::fromRgba(0xFFFFFFFF);
    c.link = QColor::fromRgba(0xFF2437E0);
    c.pros = QColor::fromRgba(0xFF4CAF50);
    c.cons = QColor::fromRgba(0xFFFF9800);
    c.risks = QColor::fromRgba(0xFFB00020);
    c.stripe = QColor::fromRgba(0xFFEEEEEE);
    return c;
}

} // namespace tavrin
