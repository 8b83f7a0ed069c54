/*
 * Returns a fixed palette built from ARGB constants, alpha byte first: the control bar's 0x96 is
 * 150 of 255, about 59 %.
 */
#include "shared/theme/video_player_colors.h"

namespace tavrin {

VideoPlayerColors videoPlayerColors()
{
    VideoPlayerColors c;
    c.stage = QColor::fromRgba(0xFF000000);
    c.controlBar = QColor::fromRgba(0x96000000);
    c.glyph = QColor::fromRgba(0xFFFFFFFF);
    c.seekPlayed = QColor::fromRgba(0xFF2437E0);
    c.seekTrack = QColor::fromRgba(0x3DFFFFFF);
    return c;
}

} // namespace tavrin
