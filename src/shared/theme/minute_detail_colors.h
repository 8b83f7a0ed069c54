#pragma once

#include <QColor>

namespace tavrin {

/// The fixed colours of a minute's detail and its AI summary sheets, the same
/// in both themes.
struct MinuteDetailColors {
    QColor keyNoteAccent;    ///< 0xFF5D12F7
    QColor transcriptAccent; ///< 0xFF1447E6
    QColor summaryAccent;    ///< 0xFF7008E7
    QColor generate;         ///< 0xFF7B00E6, "AI Generate All Note"
    QColor streamingDot;     ///< 0xFF9C27B0
};

[[nodiscard]] MinuteDetailColors minuteDetailColors();

} // namespace tavrin
