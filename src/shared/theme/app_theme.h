#pragma once

#include "shared/theme/app_color_scheme.h"
#include "shared/theme/app_semantic_colors.h"
#include "shared/theme/component_themes.h"

#include <QColor>
#include <QFont>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tavrin {

/// One style of the type scale: size in logical pixels before the text scale,
/// weight, and line height as a multiple of the size.
struct TextStyle {
    qreal size = 14;
    QFont::Weight weight = QFont::Normal;
    qreal lineHeight = 1.43;

    [[nodiscard]] TextStyle withSize(qreal newSize) const { return {newSize, weight, lineHeight}; }
    [[nodiscard]] TextStyle withWeight(QFont::Weight w) const { return {size, w, lineHeight}; }
    bool operator==(const TextStyle &) const = default;
};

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
    bool operator==(const TextScale &) const = default;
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
    /// One lap of the looping infinity animation.
    std::chrono::milliseconds infinityLoop{1600};

    /// `d` while motion is on, else 0 (in ms, for QVariantAnimation).
    [[nodiscard]] int ms(std::chrono::milliseconds d) const { return enabled ? int(d.count()) : 0; }
    bool operator==(const MotionTokens &) const = default;
};

/// A complete theme: colour scheme, semantic colours, type scale and fonts,
/// the app-wide text scale and the motion tokens. A value; the current one is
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
