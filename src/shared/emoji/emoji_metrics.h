#pragma once

#include <QMargins>
#include <QSize>

namespace tavrin {

/// The emoji and colour pickers' spaces and sizes that the theme's tokens do
/// not name, by role, in logical pixels (t.spacing, t.radius and t.iconSize
/// give the rest).
struct EmojiMetrics {
    int toneButtonRoom = 10;            ///< a skin-tone button's width past its emoji
    QMargins searchPadding{8, 6, 8, 6}; ///< around the emoji search field
    int hueBarGap = 8;                  ///< between the free colour area and its hue bar
    QSize currentColorDot{22, 22};      ///< the chosen colour beside the title
    int titleGap = 10;                  ///< between the colour picker's title and its dot
    QSize closeIcon{20, 20};            ///< the colour picker's close cross
};

/// The pickers' metrics.
[[nodiscard]] inline EmojiMetrics emojiMetrics()
{
    return {};
}

} // namespace tavrin
