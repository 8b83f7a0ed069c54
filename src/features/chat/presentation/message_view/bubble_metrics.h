#pragma once

#include "features/chat/presentation/message_view/reaction_lobe_bubble_border.h"
#include "shared/theme/app_theme.h"

#include <QColor>
#include <QFont>

// The sizes and colours the painted message views share, read from the theme
// in one place so that each painter stays free of literals.

namespace tavrin {

struct BubbleTextStyles {
    QFont body;        ///< 14, line height 1.5
    QFont systemText;  ///< 13
    QFont caption11;   ///< 11: times under markers
    QFont label12;     ///< 12 medium: day pills
    QFont micro10;     ///< 10: typing names, expiry chips
    QFont label12Semi; ///< 12 semibold: reply sender, link site
    QFont caption12;   ///< 12: quoted body, link description
    QFont label13;     ///< 13: reply banner, comment line
    QFont title13Semi; ///< 13.5 semibold: link title
    QFont more13Semi;  ///< 13 semibold: "See More"
    QFont heading15;   ///< 15 semibold: seen-by headings
    QFont emoji17;     ///< 17: reactor rows
    QFont footer11;    ///< 11: bubble time and status
};

[[nodiscard]] BubbleTextStyles bubbleTextStyles(const AppTheme &t);

/// A bubble's corners: 15 round, and the corner nearest its sender's side
/// (bottom right for the user's own, bottom left for others) tight at the
/// theme's smallest radius.
[[nodiscard]] inline BubbleCornerRadii bubbleCornerRadii(const AppTheme &t, bool isMe)
{
    const QSizeF round(15, 15);
    const QSizeF tail(t.radius.xs, t.radius.xs);
    return {round, round, isMe ? round : tail, isMe ? tail : round};
}

/// The fill of a bubble that is neither selected nor being edited.
[[nodiscard]] QColor bubbleFill(const AppTheme &t);
/// Fill of a selected bubble: 0xFFBCC3FF light, the highest surface container dark.
[[nodiscard]] QColor bubbleSelectedFill(const AppTheme &t);
/// Light accent of typing names, dots and reaction counts.
[[nodiscard]] QColor bubbleLightAccent(const AppTheme &t);
[[nodiscard]] QColor bubbleMuted(const AppTheme &t);
[[nodiscard]] QColor bubbleOnSurfaceVariant(const AppTheme &t);
[[nodiscard]] QColor bubbleSurfaceContainer(const AppTheme &t);
[[nodiscard]] QColor bubbleSurfaceHighest(const AppTheme &t);
[[nodiscard]] QColor bubbleShadow(const AppTheme &t);

} // namespace tavrin
