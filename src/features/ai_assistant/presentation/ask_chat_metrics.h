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
