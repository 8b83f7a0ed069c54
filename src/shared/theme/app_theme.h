#pragma once

#include "shared/theme/app_color_scheme.h"
#include "shared/theme/app_semantic_colors.h"
#include "shared/theme/component_themes.h"
#include "shared/theme/text_style.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tavrin {

struct TextScale {
    TextStyle displayLarge{57, QFont::Normal, 1.12};
    TextStyle displayMedium{45, QFont::Normal, 1.16};
    TextStyle displaySmall{36, QFont::Normal, 1.22};
    TextStyle headlineLarge{32, QFont::Normal, 1.25};
    TextStyle headlineMedium{28, QFont::Normal, 1.29};
    TextStyle headlineSmall{24, QFont::Normal, 1.33};
    TextStyle titleLarge{22, QFont::Medium, 1.27};
    TextStyle titleMedium{16, QFont::Medium, 1.5};
    TextStyle titleSmall{14, QFont::Medium, 1.43};
    TextStyle bodyLarge{16, QFont::Normal, 1.5};
    TextStyle bodyMedium{14, QFont::Normal, 1.43};
    TextStyle bodySmall{12, QFont::Normal, 1.33};
    TextStyle labelLarge{14, QFont::Medium, 1.43};
    TextStyle labelMedium{12, QFont::Medium, 1.33};
    TextStyle labelSmall{11, QFont::Medium, 1.45};
    // The kit's own roles beside the type scale.
    TextStyle micro{10, QFont::Normal, 1.4};        ///< badges and counters
    TextStyle caption{13, QFont::Normal, 1.38};     ///< prompts, hints under a control, countdowns
    TextStyle subtitle{18, QFont::Medium, 1.33};    ///< dialog and sheet titles
    TextStyle heading{20, QFont::Bold, 1.3};        ///< page, app bar and form headings
    TextStyle clockDisplay{40, QFont::Normal, 1.2}; ///< the time picker's large digits
    bool operator==(const TextScale &) const = default;
};

/// Space between and around things, in logical pixels (not text-scaled: the
/// layout keeps its rhythm while text grows).
struct SpacingTokens {
    int xxs = 2;
    int xs = 4;
    int sm = 8;
    int md = 12;
    int lg = 16;
    int xl = 20;
    int xxl = 24;
    int xxxl = 32;

    /// The same space on all four sides.
    [[nodiscard]] static QMargins all(int v) { return {v, v, v, v}; }
    /// `h` left and right, `v` top and bottom.
    [[nodiscard]] static QMargins symmetric(int h, int v) { return {h, v, h, v}; }
    bool operator==(const SpacingTokens &) const = default;
};

/// Corner radii, in logical pixels.
struct RadiusTokens {
    qreal xs = 4;   ///< text buttons, small chips
    qreal sm = 5;   ///< the kit's buttons and fields
    qreal md = 8;   ///< cards, rows, menus
    qreal lg = 10;  ///< blocks inside menus and sheets
    qreal xl = 12;  ///< raised cards and dialogs
    qreal xxl = 16; ///< large surfaces (the sign-in card)
    bool operator==(const RadiusTokens &) const = default;
};

/// Edge lengths of square icons, in logical pixels.
struct IconSizeTokens {
    int xs = 14;
    int sm = 16;
    int md = 20;
    int lg = 24;
    int xl = 32;
    bool operator==(const IconSizeTokens &) const = default;
};

/// Elevations (shadow depth), in logical pixels of blur.
struct ElevationTokens {
    qreal flat = 0;
    qreal card = 2;
    qreal raised = 4;
    qreal menu = 8;
    qreal sideSheet = 15;
    qreal drawer = 16;
    bool operator==(const ElevationTokens &) const = default;
};

/// Durations of the kit's transitions. Tests switch motion off, which makes
/// every transition end at once.
struct MotionTokens {
    bool enabled = true;
    std::chrono::milliseconds themeChange{200};
    std::chrono::milliseconds sideSheet{280};
    std::chrono::milliseconds sideSheetRoute{250};
    std::chrono::milliseconds dialog{150};
    std::chrono::milliseconds hover{150};
    std::chrono::milliseconds ripple{200};
    std::chrono::milliseconds sheetInsets{100};
    std::chrono::milliseconds popoverCard{200};
    std::chrono::milliseconds swipe{200};
    std::chrono::milliseconds digitFade{300};
    std::chrono::milliseconds toast{200};
    /// A list dimming while files are dragged over it, and back.
    std::chrono::milliseconds listDim{200};
    /// One lap of the looping infinity animation.
    std::chrono::milliseconds infinityLoop{1600};

    /// `d` while motion is on, else 0 (in ms, for QVariantAnimation).
    [[nodiscard]] int ms(std::chrono::milliseconds d) const { return enabled ? int(d.count()) : 0; }
    bool operator==(const MotionTokens &) const = default;
};

/// A complete theme: colour scheme, semantic colours, type scale and fonts,
/// the app-wide text scale, the metrics (spacing, radii, icon sizes,
/// elevations) and the motion tokens. A value; the current one is
/// theme() (see theme_controller.h).
class AppTheme final {
public:
    [[nodiscard]] static AppTheme lightTheme();
    [[nodiscard]] static AppTheme darkTheme();

    [[nodiscard]] bool isDark() const { return scheme.brightness == Brightness::Dark; }

    /// The kit's brand accent rule: no colour means the light brand blue, which
    /// the dark theme draws as 0xFF6A76E6; every other colour passes through.
    [[nodiscard]] QColor brandAccent(std::optional<QColor> color = std::nullopt) const;

    /// A font of the theme's families for the style, scaled by the text scale.
    [[nodiscard]] QFont font(const TextStyle &style) const;
    [[nodiscard]] QFont font(qreal size, QFont::Weight weight = QFont::Normal) const;
    /// The style's font at text scale 1, whatever the user's text size: for
    /// text whose size is fixed with the things around it, such as mention
    /// chips (drawn inline at one size, so lines keep their measure) and the
    /// editor's title lines (sized like the document's headings).
    [[nodiscard]] QFont unscaledFont(const TextStyle &style) const;
    /// A size scaled by the text scale.
    [[nodiscard]] qreal scaled(qreal size) const { return size * textScaleFactor; }

    /// Changes whenever the current theme changes: key of painted caches.
    [[nodiscard]] quint64 revision() const { return m_revision; }

    AppColorScheme scheme;
    AppSemanticColors colors;
    QColor hintColor;
    QColor dividerColor;
    QColor disabledColor;
    QColor selectionColor;
    TextScale text;
    SpacingTokens spacing;
    RadiusTokens radius;
    IconSizeTokens iconSize;
    ElevationTokens elevation;
    ComponentThemes components;
    QStringList fontFamilies;
    qreal textScaleFactor = 1.0;
    MotionTokens motion;

private:
    friend class ThemeController;
    quint64 m_revision = 0;
};

/// The colours screens read, by their usual name.
[[nodiscard]] const AppSemanticColors &appColors(const AppTheme &theme);

} // namespace tavrin
