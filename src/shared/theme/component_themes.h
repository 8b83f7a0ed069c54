#pragma once

#include "shared/theme/app_color_scheme.h"
#include "shared/theme/text_style.h"

#include <QColor>
#include <QFont>
#include <QMargins>

namespace tavrin {

/// The look of the components both themes share. The kit's own controls draw
/// from it: CommonAppBar reads `appBar`, CommonButton and CommonOutlinedButton
/// read `kitButton`, CommonTextField reads `kitField`. The toolkit-level
/// entries (the three button kinds, input outlines, cards, bottom
/// navigation, drawers and dividers) are the themes' defaults for controls
/// drawn without a kit look of their own. Pure data, built from a colour
/// scheme.
struct ComponentThemes {
    struct AppBar {
        QColor background;
        QColor foreground;
        qreal elevation = 0;
        bool centerTitle = true;
        qreal titleSize = 24;
        qreal titleLineHeight = 1.33;
        QFont::Weight titleWeight = QFont::DemiBold;
        /// The kit's bar: its height without the rule, the rule under it, the
        /// leading slot's width and the space around title and actions.
        int height = 56;
        qreal ruleWidth = 1.5;
        QColor rule;
        int leadingWidth = 56;
        int titleSpacing = 8;
        int actionsMargin = 8;
        TextStyle kitTitle{20, QFont::Bold, 1.3};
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
    /// The kit's filled and outlined buttons.
    struct KitButton {
        qreal radius = 5;
        int horizontalPadding = 16;
        int verticalPadding = 8;
        TextStyle label{14, QFont::Medium, 1.4};
        qreal outlineWidth = 1.5;
        QColor foreground;
        bool operator==(const KitButton &) const = default;
    };
    /// The kit's outlined text fields.
    struct KitField {
        qreal radius = 5;
        qreal enabledWidth = 1;
        qreal focusedWidth = 1.5;
        QColor border;
        QColor errorBorder;
        int horizontalPadding = 12;
        int verticalPadding = 10;
        TextStyle floatingLabel{12, QFont::Normal, 1.33};
        bool operator==(const KitField &) const = default;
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
    KitButton kitButton;
    KitField kitField;
    Card card;
    BottomNavigation bottomNavigation;
    qreal drawerElevation = 16;
    qreal dividerSpace = 1;
    qreal dividerThickness = 1;

    [[nodiscard]] static ComponentThemes build(const AppColorScheme &scheme);
    bool operator==(const ComponentThemes &) const = default;
};

} // namespace tavrin
