#pragma once

#include <QMargins>
#include <QSize>

namespace tavrin {

/// The sizes of the AI behaviour screens, named by role.
struct AiBehaviourMetrics {
    int narrowSheetWidth = 420;
    int editorWidth = 800;
    qreal sheetRadius = 5;
    int searchWidth = 300;
    int rowIcon = 32;
    int rowGap = 5;
    int tabUnderline = 2;
    qreal dimmedTabOpacity = 0.4;
    int buttonHeight = 44;
    int editorSquareButton = 39;
    qreal dashRadius = 8;
    qreal dashStroke = 1.5;
    qreal dashLength = 6;
    qreal dashGap = 4;
    int instructionLines = 6;
    int providerChipWidth = 110;
    int providerChipHeight = 76;
    int providerIcon = 28;
    qreal disabledOpacity = 0.4;
    int stepCircle = 24;
    int infoSheetCircle = 120;
    qreal infoHeightFactor = 0.7;
    // Chips of the persona options.
    int chipGap = 6;
    int chipCheck = 14;
    int chipBadge = 18;
    int editorChipWidth = 160;
    qreal chipDimmedEmoji = 0.55;
    // The avatar picker.
    qreal avatarSheetWidthFactor = 0.3;
    int ownTile = 84;
    int ownPicture = 80;
    int cameraIcon = 32;
    int uploadSpinner = 24;
    int ownBadge = 22;
    int avatarTile = 60;
    int avatarPicture = 40;
    int avatarBadge = 18;
    int avatarGap = 12;
    int selectedRing = 2;
    qreal uploadingOpacity = 0.4;
    qreal checkMarkFactor = 0.55;
    // The persona sheet and the sheet that renames it.
    QMargins renameSheetPadding{16, 12, 16, 20};
    QMargins personaSheetPadding{0, 8, 0, 16};
    QMargins closeRowPadding{16, 0, 16, 0};
    QMargins identityPadding{20, 4, 20, 0};
    QMargins optionsPadding{20, 16, 20, 16};
    QMargins footerPadding{20, 8, 20, 0};
    int headerActionIcon = 18; ///< the back chevron and the close cross
    int backIconPadding = 6;
    int iconTextGap = 6; ///< an icon and the text beside it in a row
    int fieldLabelGap = 6;
    int personaAvatarBox = 72; ///< the picture with its badge overhanging
    int personaAvatar = 64;
    int personaBadge = 22;
    int personaBadgeIcon = 12;
    int quotaBarHeight = 3;
    qreal quotaBarRadius = 2;
    int headerRule = 2;
    int sectionRule = 1;
    int optionChipGap = 10;
    QMargins modelChipPadding{10, 6, 10, 6};
};

[[nodiscard]] inline const AiBehaviourMetrics &aiBehaviourMetrics()
{
    static const AiBehaviourMetrics metrics;
    return metrics;
}

} // namespace tavrin
