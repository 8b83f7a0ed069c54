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
    return c;
}

} // namespace tavrin
