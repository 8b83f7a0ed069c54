#pragma once

#include <QSize>

namespace tavrin {

/// The template library's sizes by role, in logical pixels.
struct TemplateLibraryMetrics {
    int listWidth = 360;    ///< the list panel beside the document on the desktop
    int rule = 1;           ///< the divider between the panels
    QSize docGlyph{34, 42}; ///< a card's document picture
    int glyphNumber = 15;   ///< the number's circle on it
    qreal glyphNumberText = 9;
    qreal cardName = 13;
    int cardHeight = 66;
    int useButtonWidth = 164;
    int useButtonHeight = 44;
    qreal useButtonText = 14;
    int barButtonHeight = 52; ///< "Use Template" along the bottom of a narrow page
    qreal barButtonText = 15;
    int barMargin = 16;
    int barReserve = 92; ///< kept free under the document for that bar
    int pillHeight = 44;
    QSize pillIcon{20, 20};
    qreal pillText = 14;
    int headerHeight = 56; ///< the desktop list's back button and title
    QSize backIcon{20, 20};
    qreal noDataShare = 18; ///< percent of the window, both ways
};

} // namespace tavrin
