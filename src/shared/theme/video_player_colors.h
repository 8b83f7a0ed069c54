#pragma once

#include <QColor>

namespace tavrin {

/// The video player's colours, the same in both themes: video sits on black.
struct VideoPlayerColors {
    QColor stage;      ///< black, around and under the frames
    QColor controlBar; ///< black at 59 %, under the controls
    QColor glyph;      ///< white, the controls' glyphs and the time
    QColor seekPlayed; ///< 0xFF2437E0, the played part and the thumb
    QColor seekTrack;  ///< white at 24 %, the rest of the seek bar
};

[[nodiscard]] VideoPlayerColors videoPlayerColors();

} // namespace tavrin
