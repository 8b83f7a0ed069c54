#pragma once

#include "shared/theme/app_theme.h"

#include <QSize>

namespace tavrin {

/// The AI settings pages' sizes by role, in logical pixels, for what the
/// theme's tokens do not name.
struct AiSettingsMetrics {
    int activeIcon = 32;      ///< a connected provider's icon on its card
    int tileIcon = 48;        ///< a provider's icon in the connection sheet
    int statusIcon = 22;      ///< a tile's linked or unlinked mark
    int desktopCardIcon = 60; ///< an available provider's icon on a wide window
    int phoneCardIcon = 36;   ///< and on a narrow one
    int desktopCardWidth = 220;
    int keyBoxMaxWidth = 300; ///< the masked key's box on an active card
    int keyIcon = 30;         ///< the key mark beside it
    int actionIcon = 18;      ///< icons of text actions ("API Disconnect")
    int buttonHeight = 50;    ///< "Connect" and the tiles' key buttons
    int keyButtonWidth = 96;  ///< the voice cards' "Test" and "Update"
    int keyButtonHeight = 40;
    int termsConnectWidth = 140;
    int retryWidth = 160;
    int disconnectSheetWidth = 420;
    qreal connectSheetFraction = 0.35; ///< of the window, on a wide window
    qreal termsSheetFraction = 0.30;
    qreal connectButtonFraction = 0.10; ///< "Connect" on the provider page
    qreal voiceConnectFraction = 0.12;  ///< and on the voice page
    int cardRadius = 10;
    int tileRadius = 8;
    int voiceCardWidth = 204;
    int voiceCardHeight = 127;
    int voiceCardIcon = 48;
    int voiceLinkIcon = 20;
    int policyIllustration = 420;
    int closeIcon = 22;
};

[[nodiscard]] inline AiSettingsMetrics aiSettingsMetrics(const AppTheme &)
{
    return AiSettingsMetrics{};
}

} // namespace tavrin
