#pragma once

#include "shared/theme/app_theme.h"

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QColor;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// The notification screens' spaces and sizes by role, in logical pixels, for
/// what the theme's tokens do not name.
struct NotificationMetrics {
    int rowIcon = 45;       ///< the circle behind a row's event icon
    int emptyPicture = 100; ///< the empty centre's picture, as the kit's empty states
    int rowMinHeight = 72;  ///< a row with a one-line title and subtitle
    int groupHeading = 36;  ///< a day's heading above its block
    int pagingLead = 200;   ///< distance from the end at which the next page loads
    int markAllWidth = 265; ///< the desktop "mark all" button
    int markAllHeight = 40;
    int markAllSquare = 46;           ///< the narrow form's icon-only button
    int badgeHeight = 20;             ///< a row's badge pill
    int readIcon = 18;                ///< a row's mark-read icon
    int filterSheetWidth = 412;       ///< the filter side sheet on desktop
    int soundSheetWidth = 428;        ///< the sound side sheet on desktop
    int invitationWidthPercent = 35;  ///< the invitation sheet's share of the window width
    int invitationHeightPercent = 55; ///< and of its height on narrow windows
    int filterHeightPercent = 90;     ///< the filter sheet's share of the height on narrow windows
    int popupInset = 20;              ///< the pop-up card's distance from the left and bottom
    int popupMaxWidth = 420;          ///< the pop-up card never grows wider
    int popupRise = 12;               ///< how far the card rises as it fades in
    int popupEntranceMs = 200;        ///< the fade-in's length
    int popupAvatar = 44;             ///< the card's picture
    int popupCloseDisc = 28;          ///< the raised close button
    int popupCloseIcon = 12;
    int popupBodyTop = 28;   ///< the card body below the close button's row
    int popupBodyRight = 30; ///< room at the right for the close button
    int reminderIcon = 40;   ///< the reminder card's event icon
    int reminderSubtitleLines = 4;
    int joinButtonHeight = 46;
    int confirmWidth = 184; ///< "Confirm" in the sound sheet
    int confirmHeight = 46;
    int menuWidth = 170;         ///< the speaker icon's quick menu
    int menuRowHeight = 36;      ///< a compact row of the quick menu
    int tileRowHeight = 56;      ///< a bordered row of the sheets
    int choiceIcon = 18;         ///< a row's leading icon
    int choiceIconDisc = 36;     ///< the circle behind it in tile rows
    int radioDot = 18;           ///< a row's radio dot
    int radioInner = 8;          ///< its filled centre
    int choiceRadius = 10;       ///< a bordered row's corners
    int waveHeight = 24;         ///< the preview's waveform box
    int waveBar = 2;             ///< one bar, with
    int waveBarGap = 1;          ///< this much space on each side
    int wavePeriodMs = 900;      ///< one swing of the bars
    int dimmedPercent = 50;      ///< the quick menu's sound row while sounds are off
    int sheetDimmedPercent = 40; ///< the sheet's sounds while the draft is off
    int badgeCap = 99;           ///< counts above it show as "99+"
};

/// Paints `widget`'s own background (and its item views' viewports) in `color`.
void fillWith(QWidget *widget, const QColor &color);

[[nodiscard]] inline NotificationMetrics notificationMetrics(const AppTheme &)
{
    return NotificationMetrics{};
}

} // namespace tavrin
