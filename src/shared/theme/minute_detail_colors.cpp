/*
 * Fills one value with constant colours and asks no theme for them, so where light and dark need
 * different shades, as for avatars, both are returned and the caller picks.
 */
#include "shared/theme/minute_detail_colors.h"

namespace tavrin {

MinuteDetailColors minuteDetailColors()
{
    MinuteDetailColors c;
    c.keyNoteAccent = QColor::fromRgba(0xFF5D12F7);
    c.transcriptAccent = QColor::fromRgba(0xFF1447E6);
    c.summaryAccent = QColor::fromRgba(0xFF7008E7);
    c.generate = QColor::fromRgba(0xFF7B00E6);
    c.streamingDot = QColor::fromRgba(0xFF9C27B0);
    // Names are coloured by position in this list, so reordering, adding or removing an entry can
    // change the colour a member already has.
    for (const QRgb rgba : {0xFF2437E0u, 0xFFE53935u, 0xFFFF5722u, 0xFFFF9800u, 0xFF4CAF50u,
                            0xFF00BFA5u, 0xFFCE93D8u, 0xFFE91E63u, 0xFF78909Cu, 0xFF7C4DFFu})
        c.memberNames.append(QColor::fromRgba(rgba));
    c.avatarBackgroundDark = QColor::fromRgba(0xFF252C5A);
    c.avatarLetterDark = QColor::fromRgba(0xFFAEB7FF);
    c.avatarBackgroundLight = QColor::fromRgba(0xFFDFE2FF);
    c.avatarLetterLight = QColor::fromRgba(0xFF1D2AA6);
    c.draftBadge = QColor::fromRgba(0xFFEF4444);
    c.transcriptionTitle = QColor::fromRgba(0xFF2437E0);
    c.onBadge = QColor::fromRgba(0xFFFFFFFF);
    return c;
}

} // namespace tavrin
