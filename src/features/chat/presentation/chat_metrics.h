#pragma once

#include "shared/theme/app_theme.h"

#include <QMargins>
#include <QSize>

namespace tavrin {

/// The chat screens' spaces and sizes that the theme's tokens do not name, by
/// role, in logical pixels (t.spacing, t.radius and t.iconSize give the rest;
/// the painted bubbles keep theirs in bubble_metrics.h). The screens read them
/// here so that each layout call names a role.
struct ChatMetrics {
    int itemGap = 6;            ///< between small stacked or side-by-side items: chips, pinned rows
    int sheetGap = 10;          ///< between the blocks of a chat side sheet or panel
    QSize headerAvatar{25, 25}; ///< the conversation's picture in the chat header
    int quickReactCell = 44;    ///< a quick reaction in the message actions sheet
    int seenByAvatar = 30;      ///< a reader's picture in the seen-by list
    int reactionChipGap = 4;    ///< between a reaction's emoji and its count
    int reactionChipHeightPad = 10;   ///< a reaction chip's height past its text
    int linkTextGap = 1;              ///< between a link preview's site and title
    QSize narrowTallButton{44, 44};   ///< the narrow composer's expand button
    QSize narrowActionButton{32, 32}; ///< the narrow composer's camera, attach and send buttons
    QSize stickerTile{36, 36};        ///< a sticker pack's tile in the picker
    int blockRing = 18;               ///< the progress ring on a file block's badge
    int pictureRing = 20;             ///< the ring over a picture on its way
    QSize galleryPill{34, 34};        ///< the gallery's loading pill
    int galleryPillPadding = 10;      ///< around the gallery pill's spinner
    int indicatorSlack = 1;           ///< room past a download indicator's painted edge
    QSize latestButtonRoom{4, 8};     ///< the scroll-to-latest badge's overhang, right and above
    int latestButtonInset = 12;       ///< between that disc and the list's right and bottom edges
    QSize stickerTextTile{100, 34};   ///< a sticker pack tile that has no picture
    QSize emojiPopup{320, 380}; ///< the emoji and sticker popup, unless its opener asks otherwise
    QMargins bannerPadding{16, 6, 16, 6};     ///< inside the pinned-message banner
    QMargins previewPadding{16, 6, 12, 6};    ///< inside the reply and edit previews
    QMargins resultCardPadding{8, 6, 8, 6};   ///< inside a search result card
    QMargins pinnedCardPadding{10, 8, 10, 6}; ///< inside a pinned message card
    QMargins noticePadding{12, 10, 12, 10};   ///< inside a picture's failure notice
    QMargins busyPillPadding{8, 8, 14, 8};    ///< inside the viewer's busy pill
    QMargins linkCardPadding{12, 6, 6, 6};    ///< inside the composer's link preview
    QMargins narrowFieldPadding{6, 1, 0, 1};  ///< inside the narrow composer's field box
    QMargins composerPadding{8, 6, 8, 8};     ///< around the composer's column
    QMargins compactBoxPadding{6, 4, 6, 4};   ///< inside the compact composer's box
    QMargins seenByPadding{20, 16, 20, 16};   ///< inside the seen-by card
    QSize seenByMax{520, 360};                ///< the seen-by card at most (its list scrolls)
    int emptyViewLift = 150;   ///< the empty conversation's view above the middle (narrow windows)
    int emptyViewMinTop = 16;  ///< its least room above (narrow windows)
    int loadingIndicator = 35; ///< the first load's spinner
};

/// The chat screens' metrics under the theme `t`.
[[nodiscard]] inline ChatMetrics chatMetrics(const AppTheme &t)
{
    ChatMetrics m;
    m.reactionChipGap = t.spacing.xs;
    return m;
}

} // namespace tavrin
