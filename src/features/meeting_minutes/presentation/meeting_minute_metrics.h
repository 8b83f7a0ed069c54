#pragma once

#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace tavrin {

/// The minute pages' sizes by role, in logical pixels, for what the theme's
/// tokens do not name.
struct MeetingMinuteMetrics {
    int barButton = 36;      ///< the bar's arrows and back button
    int toggleHeight = 36;   ///< the day / week / month toggle
    int rule = 1;            ///< the line between the list and the detail panel
    int cardGap = 5;         ///< between key-note cards
    int generateWidth = 250; ///< "AI Generate All Note" on a desktop window
    int generateHeight = 46;
    int generateRight = 24;  ///< its distance from the panel's right edge
    int generateBottom = 16; ///< and from its bottom edge
    int generateRoom = 76;   ///< free room under the last card while it floats
    int streamingDot = 8;
    int playerGap = 18; ///< between the recording's player and the transcript
};

[[nodiscard]] inline MeetingMinuteMetrics meetingMinuteMetrics(const AppTheme &)
{
    return MeetingMinuteMetrics{};
}

/// A text role of the theme at another weight (titles drawn bolder).
[[nodiscard]] inline QFont meetingMinuteFont(const AppTheme &theme, const TextStyle &role,
                                             QFont::Weight weight)
{
    QFont font = theme.font(role);
    font.setWeight(weight);
    return font;
}

/// The rounded, bordered card of the detail's blocks (a key note, the
/// recording's player), filled with `fill`.
inline void paintMinuteCard(QWidget &widget, const QColor &fill)
{
    const AppTheme &t = theme();
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.radius.md,
                        t.radius.md);
    painter.fillPath(card, fill);
    painter.setPen(t.colors.border);
    painter.drawPath(card);
}

} // namespace tavrin
