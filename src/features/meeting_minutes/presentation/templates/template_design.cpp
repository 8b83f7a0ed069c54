/*
 * Resolves an app theme into the colours that the template blocks paint with, and picks their
 * sizes for the desktop or narrow layout. Text, surface and accent colours follow the theme, while
 * badge, link and column colours come from a fixed palette. The design keeps a copy of the theme,
 * from which it later makes fonts.
 */
#include "features/meeting_minutes/presentation/templates/template_design.h"

#include "shared/theme/minute_template_colors.h"

namespace tavrin {

TemplateDesign TemplateDesign::of(const AppTheme &theme)
{
    const AppColorScheme &scheme = theme.scheme;
    const MinuteTemplateColors fixed = minuteTemplateColors();
    TemplateDesign design;
    design.light = !theme.isDark();
    design.accent = theme.colors.primaryText;
    design.tintFill = theme.colors.tintedSurface;
    design.hairline = theme.colors.border;
    design.muted = scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface;
    design.onSurface = scheme.onSurface;
    design.surface = scheme.surface;
    if (design.light) {
        design.stripe = fixed.stripe;
        // Replaces the colour's own alpha instead of scaling it, so the stripe is 35% opaque over
        // what lies beneath.
        design.stripe.setAlphaF(0.35f);
    } else {
        design.stripe =
            scheme.surfaceContainerHigh.isValid() ? scheme.surfaceContainerHigh : scheme.surface;
        design.stripe.setAlphaF(0.40f);
    }
    design.badge = fixed.badge;
    design.onBadge = fixed.onBadge;
    design.onAccent = design.light ? fixed.onBadge : scheme.surface;
    design.link = fixed.link;
    design.pros = fixed.pros;
    design.cons = fixed.cons;
    design.risks = fixed.risks;
    design.theme = theme;
    return design;
}

QColor TemplateDesign::columnAccent(TemplateAccent accentOf) const
{
    switch (accentOf) {
    case TemplateAccent::Pros: return pros;
    case TemplateAccent::Cons: return cons;
    case TemplateAccent::Risks: return risks;
    // Leaves the switch, so a value outside the enum also ends up with the accent.
    case TemplateAccent::Default: break;
    }
    return accent;
}

QFont TemplateDesign::font(qreal size, QFont::Weight weight) const
{
    return theme.font(size, weight);
}

TemplateMetrics TemplateMetrics::forLayout(bool desktop)
{
    TemplateMetrics metrics;
    // Desktop sizes are the member defaults; a size not overridden here, such as `padding`, is
    // shared by both layouts, while `title` drops from 24 to 20.
    if (!desktop) {
        metrics.body = 12;
        metrics.eyebrow = 9;
        metrics.title = 20;
        metrics.headingTitle = 14;
        metrics.headingNote = 11;
        metrics.panelTitle = 12;
        metrics.signOff = 12;
        metrics.footnote = 9;
        metrics.table = 11;
    }
    return metrics;
}

} // namespace tavrin
