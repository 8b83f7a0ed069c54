/*
 * Fills a new value with opaque constants on each call; the literals are 0xAARRGGBB, so the
 * leading FF is alpha, not red.
 */
#include "shared/theme/answer_colors.h"

namespace tavrin {

AnswerColors answerColors()
{
    AnswerColors c;
    c.panelBody = QColor::fromRgba(0xFF212121);
    c.panelBand = QColor::fromRgba(0xFF424242);
    c.panelLabel = QColor::fromRgba(0xFFBDBDBD);
    c.panelCode = QColor::fromRgba(0xFFFFFFFF);
    c.brand = QColor::fromRgba(0xFF1D2AA6);
    c.waveDeep = QColor::fromRgba(0xFF2437E0);
    c.waveLight = QColor::fromRgba(0xFF6A76E6);
    c.onAvatar = QColor::fromRgba(0xFFFFFFFF);
    return c;
}

} // namespace tavrin
