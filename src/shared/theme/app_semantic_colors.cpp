/*
 * Builds the light and dark colour sets and blends between two sets. The light one is written out
 * as constants, while the dark one is mostly derived from a scheme, with substitutes for some
 * roles the scheme leaves unset. Blending goes colour by colour through lerpColor, which also
 * clamps the position. A colour added to the struct needs a line in both factories and in lerp, in
 * declaration order: left out, it is an invalid QColor there.
 */
#include "shared/theme/app_semantic_colors.h"

#include "shared/theme/app_colors.h"

namespace tavrin {

AppSemanticColors AppSemanticColors::light()
{
    const auto c = &AppColors::fromArgb;
    return {
        .border = c(0xFFEEEEEE),
        .primaryText = c(0xFF1D2AA6),
        .tintedSurface = c(0xFFEBEDFF),
        .accentSurface = c(0xFFDFE2FF),
        .pageBackground = c(0xFFF4F5F9),
        .brand = c(0xFF1D2AA6),
        .mutedSurface = c(0xFFEEEEEE),
        .tintedDivider = c(0xFFEBEDFF),
        .fieldBorder = c(0xFF979DD6),
        .success = c(0xFF4CAF50),
        .warning = c(0xFFFF9800),
        .infoBackground = c(0xFFE0F2FE),
        .infoForeground = c(0xFF0369A1),
        .highlight = c(0xFFB797E0),
        .cardBorder = c(0xFFD3D8FF),
    };
}

AppSemanticColors AppSemanticColors::dark(const AppColorScheme &scheme)
{
    // Container roles may be unset in a scheme, and an invalid QColor would then end up in the
    // set, so the plain surface stands in. outlineVariant, onSurface and primary get no such check
    // and must be valid in the scheme passed in.
    const auto orSurface = [&](const QColor &role) {
        return role.isValid() ? role : scheme.surface;
    };
    const QColor tertiary = scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary;
    const QColor tertiaryContainer =
        scheme.tertiaryContainer.isValid() ? scheme.tertiaryContainer : scheme.secondary;
    return {
        .border = scheme.outlineVariant,
        .primaryText = scheme.onSurface,
        .tintedSurface = orSurface(scheme.surfaceContainerHigh),
        .accentSurface = orSurface(scheme.surfaceContainerLow),
        .pageBackground = orSurface(scheme.surfaceContainerLowest),
        .brand = AppColors::fromArgb(0xFF6A76E6),
        .mutedSurface = orSurface(scheme.surfaceContainerHigh),
        .tintedDivider = scheme.outlineVariant,
        .fieldBorder = orSurface(scheme.surfaceContainerHigh),
        .success = AppColors::fromArgb(0xFF34D399),
        .warning = AppColors::fromArgb(0xFFFBBF24),
        .infoBackground = tertiaryContainer,
        .infoForeground = tertiary,
        .highlight = scheme.primary,
        .cardBorder = scheme.outlineVariant,
    };
}

QColor lerpColor(const QColor &a, const QColor &b, double t)
{
    // The ends return the input itself, so a finished blend compares equal to its target instead
    // of carrying rounding from the mix.
    if (t <= 0.0)
        return a;
    if (t >= 1.0)
        return b;
    const double f = t;
    const auto mix = [f](double x, double y) { return x + (y - x) * f; };
    // Channels are mixed as 0..1 fractions, without premultiplying by alpha. Red 29 and 106 (of
    // 255) at t = 0.5 give 29 + 77 * 0.5 = 67.5 of 255.
    return QColor::fromRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())),
                            float(mix(a.blueF(), b.blueF())), float(mix(a.alphaF(), b.alphaF())));
}

AppSemanticColors AppSemanticColors::lerp(const AppSemanticColors &o, double t) const
{
    return {
        .border = lerpColor(border, o.border, t),
        .primaryText = lerpColor(primaryText, o.primaryText, t),
        .tintedSurface = lerpColor(tintedSurface, o.tintedSurface, t),
        .accentSurface = lerpColor(accentSurface, o.accentSurface, t),
        .pageBackground = lerpColor(pageBackground, o.pageBackground, t),
        .brand = lerpColor(brand, o.brand, t),
        .mutedSurface = lerpColor(mutedSurface, o.mutedSurface, t),
        .tintedDivider = lerpColor(tintedDivider, o.tintedDivider, t),
        .fieldBorder = lerpColor(fieldBorder, o.fieldBorder, t),
        .success = lerpColor(success, o.success, t),
        .warning = lerpColor(warning, o.warning, t),
        .infoBackground = lerpColor(infoBackground, o.infoBackground, t),
        .infoForeground = lerpColor(infoForeground, o.infoForeground, t),
        .highlight = lerpColor(highlight, o.highlight, t),
        .cardBorder = lerpColor(cardBorder, o.cardBorder, t),
    };
}

} // namespace tavrin
