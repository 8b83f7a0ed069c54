#pragma once

#include "shared/theme/app_color_scheme.h"

#include <QColor>
#include <QFont>
#include <QMargins>

namespace tavrin {

/// The look of the toolkit-style components both themes share: app bars,
/// the three button kinds, input outlines, cards, bottom navigation,
/// drawers and dividers. Pure data, built from a colour scheme.
struct ComponentThemes {
    struct AppBar {
        QColor background;
        QColor foreground;
        qreal elevation = 0;
        bool centerTitle = true;
        qreal titleSize = 24;
        qreal titleLineHeight = 1.33;
        QFont::Weight titleWeight = QFont::DemiBold;
        bool operator==(const AppBar &) const = default;
    };
    struct Button {
        QMargins padding;
        qreal radius = 8;
        qreal elevation = 0;
        qreal labelSize = 14;
        qreal labelLineHeight = 1.43;
        QFont::Weight labelWeight = QFont::DemiBold;
        bool operator==(const Button &) const = default;
    };
    struct InputDecoration {
        qreal radius = 8;
        qreal enabledWidth = 1;
        QColor enabledBorder;
        qreal focusedWidth = 2;
        QColor focusedBorder;
        QColor errorBorder;
        QMargins contentPadding{16, 16, 16, 16};
        bool dense = false;
        bool filled = false;
        bool operator==(const InputDecoration &) const = default;
    };
    struct Card {
        qreal elevation = 2;
        QMargins margin{8, 8, 8, 8};
        qreal radius = 8;
        bool operator==(const Card &) const = default;
    };
    struct BottomNavigation {
        qreal elevation = 8;
        QColor selected;
        QColor unselected;
        bool operator==(const BottomNavigation &) const = default;
    };

    AppBar appBar;
    Button elevatedButton;
    Button outlinedButton;
    Button textButton;
    InputDecoration input;
    Card card;
    BottomNavigation bottomNavigation;
    qreal drawerElevation = 16;
    qreal dividerSpace = 1;
    qreal dividerThickness = 1;

    [[nodiscard]] static ComponentThemes build(const AppColorScheme &scheme);
    bool operator==(const ComponentThemes &) const = default;
};

} // namespace tavrin
