#pragma once

#include <QColor>

namespace tavrin {

/// The fixed colours of AI answers, the same in both themes: the dark code
/// panel, the brand bar of quotes and the blue band of the thinking text.
struct AnswerColors {
    QColor panelBody;  ///< 0xFF212121
    QColor panelBand;  ///< 0xFF424242, the header band and the border
    QColor panelLabel; ///< 0xFFBDBDBD, the language and the actions
    QColor panelCode;  ///< white
    QColor brand;      ///< 0xFF1D2AA6, quote bars and the band's middle
    QColor waveDeep;   ///< 0xFF2437E0
    QColor waveLight;  ///< 0xFF6A76E6
    QColor onAvatar;   ///< white, the initial on the user's avatar
};

[[nodiscard]] AnswerColors answerColors();

} // namespace tavrin
