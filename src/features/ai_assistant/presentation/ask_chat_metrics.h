#pragma once

#include <QColor>
#include <QMargins>

namespace tavrin::ai_assistant {

/// The AI chat page's sizes by role, in logical pixels, for what the theme's
/// tokens do not name.
struct AskChatMetrics {
    int composerFieldHeight = 56;
    QMargins composerPadding{12, 10, 12, 10};
    int composerGap = 6;
    QMargins bottomComposer{16, 8, 16, 16};
    QMargins appBar{16, 8, 16, 8};
    QMargins banner{48, 8, 12, 8};
    int bannerBadge = 26;
    int thinkingHeight = 48;
    int thinkingAvatar = 35;
    int greetingMaxWidth = 650;
    int greetingGap = 32;
    int cleanupIcon = 28;
    int previewClose = 28;
    int previewCloseIcon = 20;
    int previewMinWidth = 480;
    int previewMinHeight = 360;
    /// The narrow app bar's history and overflow icons.
    int appBarIcon = 18;
    /// The icons beside the history's "New chat" and "Deep research".
    int historyActionIcon = 18;
    /// The narrow history row's dots.
    int historyRowIcon = 18;
    /// The sidebar's edge and the rules between the narrow history's rows.
    int dividerThickness = 1;
    /// The cross closing the overflow sheet and the narrow cleanup page.
    int sheetCloseIcon = 18;
    int overflowRowGap = 14;
    /// Keeps the overflow rows' labels aligned whatever their icon.
    int overflowRowIconBox = 28;
    int cleanupTilePadding = 14;
    int cleanupTileGap = 14;
    int cleanupHeaderGap = 10;
    QMargins cleanupCardPadding{16, 14, 16, 14};
    int cleanupCardIcon = 22;
};

[[nodiscard]] inline const AskChatMetrics &askChatMetrics()
{
    static const AskChatMetrics metrics;
    return metrics;
}

/// The red of deletions (titles, confirm buttons, trash icons), the same in
/// both themes.
[[nodiscard]] inline QColor askDangerColour()
{
    return {0xEF, 0x44, 0x44};
}

} // namespace tavrin::ai_assistant
