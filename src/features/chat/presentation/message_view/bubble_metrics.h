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

/// The painted bubble's spaces and sizes by role, in logical pixels; the
/// theme's tokens (t.spacing, t.radius, t.iconSize) give the rest.
struct BubbleMetrics {
    int padH = 12;             ///< inside the box, left and right of the column
    int padV = 8;              ///< inside the box, above and below the column
    int minBox = 48;           ///< the narrowest box
    int rowTop = 2;            ///< above every row
    int rowBottom = 2;         ///< below a row without its sender's footer
    int rowBottomFooter = 20;  ///< below a bubble with its sender's footer
    int tombstoneFooter = 16;  ///< below a deleted message with its footer
    int otherMargin = 40;      ///< before another member's box (the avatar's room)
    int ownMargin = 30;        ///< after the user's own box
    int ownGap = 8;            ///< the trailing gap of the user's own row
    int badgeGap = 32;         ///< the lobe's room beside the box for the tick badge
    int badgeHit = 44;         ///< the tick badge's hit area
    int badgeCircle = 26;      ///< the tick badge's disc
    int badgeIconInset = 6;    ///< between the disc and its check icon
    int checkOther = 40;       ///< the selection slot before another member's box
    int checkOwn = 38;         ///< the selection slot after the user's own box
    int checkBox = 20;         ///< the selection check box
    int checkInset = 2;        ///< between its slot's edge and the check box
    int checkRadius = 4;       ///< its corners
    int checkIconInset = 3;    ///< between the check box and its tick
    int avatar = 32;           ///< the sender's avatar under a bubble
    int collapsedHeight = 252; ///< a folded long body
    int seeMoreGap = 4;        ///< between a body and its "See More"
    int editorHeight = 132;    ///< the inline editor in place of the body
    int actionButton = 30;     ///< a hover action's height beside the box
    int copyButton = 20;       ///< the copy button above the text
    int copyIconInset = 2;     ///< between the copy button and its icon
    int smallIcon = 14;        ///< forwarded, failure and translation glyphs
    int smallIconGap = 4;      ///< between a small glyph and its label
    int cardPadH = 10;         ///< inside the reply quote and the link preview
    int cardPadV = 8;
    int cardBar = 3;     ///< the accent bar along their left edge
    int quoteMedia = 40; ///< the quoted attachment's thumbnail or glyph
    int quoteMediaRadius = 6;
    int quoteNameGap = 2;          ///< between the quoted sender and the quoted text
    int quoteAfter = 6;            ///< below the reply quote
    int previewBefore = 6;         ///< above the link preview card
    int previewLineGap = 3;        ///< between the card's site, title and description
    qreal previewAspect = 1.91;    ///< the card's picture, width to height
    qreal previewLineHeight = 1.1; ///< the description's lines, by font height
    int attachmentGap = 8;         ///< between attachments, and after a caption
    int missingBoxWidth = 200;     ///< the plain box of a missing attachment
    int missingBoxHeight = 120;
    int missingIcon = 24;
    int chipPadH = 6;       ///< inside a reaction chip, left and right
    int chipHeightPad = 4;  ///< a reaction chip's height past its text
    int chipGap = 4;        ///< between reaction chips, both ways
    int chipsMinWidth = 40; ///< the narrowest room the chips are given
    int chipsTop = 4;       ///< above the chips row
    int statusTop = 2;      ///< above the status row without chips
    int afterSeenIcon = 30; ///< the delete-after-seen mark
    int expiryChipPadH = 6; ///< inside the expiry chip
    int expiryChipHeightPad = 4;
    int expiryIcon = 11;
    int expiryRadius = 8;
    int receiptIcon = 14;
    int seenAvatar = 16;
    int seenMoreGap = 2;          ///< between the first reader and "+ n"
    int translationTop = 4;       ///< above the translation footer
    int translationRule = 9;      ///< the footer's rule with its room
    int translationRuleMin = 120; ///< the narrowest rule
    int globeWidth = 28;          ///< the globe's tap area
    int globeGap = 8;             ///< between the translation toggle and the globe
    int commentPadH = 8;          ///< inside the comment line
    int commentPadV = 4;
    int commentExtra = 16; ///< the comment line's width past its text
};

[[nodiscard]] BubbleMetrics bubbleMetrics(const AppTheme &t);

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
