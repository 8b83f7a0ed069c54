#pragma once

#include "shared/theme/app_color_scheme.h"

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

class AppTheme;

/// The colour schemes, the named colours screens use in the dark theme, and
/// the colour-code helpers.
class AppColors final {
public:
    AppColors() = delete;

    [[nodiscard]] static AppColorScheme lightColorScheme();
    [[nodiscard]] static AppColorScheme darkColorScheme();

    /// A colour from "#RRGGBB" or "#AARRGGBB" (any number of hash signs), or
    /// the fallback for anything else.
    [[nodiscard]] static QColor parseHexColor(std::optional<QStringView> text,
                                              const QColor &fallback);
    /// The colour with its opacity set to `alpha` (0 to 1).
    [[nodiscard]] static QColor withAlpha(QColor color, qreal alpha);
    /// "#RRGGBB", upper case, alpha dropped.
    [[nodiscard]] static QString toHexString(const QColor &color);
    /// Accent of calendar events in the given theme.
    [[nodiscard]] static QColor eventAccent(const AppTheme &theme);

    [[nodiscard]] static QColor darkOnSurface();
    [[nodiscard]] static QColor avatarFallbackBgDark();
    [[nodiscard]] static QColor avatarFallbackTextDark();
    [[nodiscard]] static QColor mentionMeBgDark();
    [[nodiscard]] static QColor replyCardBgDark();
    [[nodiscard]] static QColor darkPanelBg();

    /// Fixed kit colours that several components use in both themes.
    [[nodiscard]] static QColor brandLight();      ///< 0xFF1D2AA6
    [[nodiscard]] static QColor brandDark();       ///< 0xFF6A76E6
    [[nodiscard]] static QColor secondaryBlue();   ///< 0xFF2437E0
    [[nodiscard]] static QColor dangerRed();       ///< 0xFFEF4444
    [[nodiscard]] static QColor paleFieldBorder(); ///< 0xFF979DD6
    [[nodiscard]] static QColor lightHint();       ///< 0xFF9E9E9E
    [[nodiscard]] static QColor white();
    [[nodiscard]] static QColor black();
    [[nodiscard]] static QColor transparent();
    /// An ARGB value as a colour (0xAARRGGBB), for colours a component
    /// receives as data.
    [[nodiscard]] static QColor fromArgb(quint32 argb);
};

} // namespace tavrin
