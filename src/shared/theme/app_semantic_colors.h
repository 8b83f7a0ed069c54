#pragma once

#include "shared/theme/app_color_scheme.h"

#include <QColor>

namespace tavrin {

/// The fifteen named colours every screen draws with, so that one component
/// looks right in both themes.
struct AppSemanticColors {
    QColor border;
    QColor primaryText;
    QColor tintedSurface;
    QColor accentSurface;
    QColor pageBackground;
    QColor brand;
    QColor mutedSurface;
    QColor tintedDivider;
    QColor fieldBorder;
    QColor success;
    QColor warning;
    QColor infoBackground;
    QColor infoForeground;
    QColor highlight;
    QColor cardBorder;

    [[nodiscard]] static AppSemanticColors light();
    /// The dark set, built from a (dark) colour scheme.
    [[nodiscard]] static AppSemanticColors dark(const AppColorScheme &scheme);

    /// Every token interpolated linearly at `t` (0 gives this set, 1 `other`).
    [[nodiscard]] AppSemanticColors lerp(const AppSemanticColors &other, double t) const;

    bool operator==(const AppSemanticColors &) const = default;
};

/// Linear interpolation of two colours, alpha included, `t` clamped to 0..1.
[[nodiscard]] QColor lerpColor(const QColor &a, const QColor &b, double t);

} // namespace tavrin
