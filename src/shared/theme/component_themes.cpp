/*
 * Turns a colour scheme into component looks, setting only what depends on the scheme or differs
 * from the struct's defaults. What is not set keeps its default: the outlined button has elevation
 * 0 and radius 8, for example.
 */
#include "shared/theme/component_themes.h"

#include "shared/theme/app_colors.h"

namespace tavrin {

ComponentThemes ComponentThemes::build(const AppColorScheme &scheme)
{
    const bool dark = scheme.brightness == Brightness::Dark;
    ComponentThemes c;
    // The light bar takes fixed colours and ignores the scheme; only the dark bar follows it.
    c.appBar.background = dark ? scheme.surface : AppColors::white();
    c.appBar.foreground = dark ? scheme.onSurface : AppColors::black();
    c.appBar.rule = dark ? scheme.outlineVariant : AppColors::softBrandTint();
    c.elevatedButton.padding = QMargins(24, 16, 24, 16);
    c.elevatedButton.elevation = 2;
    c.outlinedButton.padding = QMargins(24, 16, 24, 16);
    c.textButton.padding = QMargins(16, 8, 16, 8);
    c.textButton.radius = 4;
    c.input.enabledBorder = scheme.outline;
    c.input.focusedBorder = scheme.primary;
    c.input.errorBorder = scheme.error;
    c.kitButton.foreground = AppColors::white();
    // One pale outline in both themes: the dark field token would vanish on
    // the dark surface.
    c.kitField.border = AppColors::paleFieldBorder();
    c.kitField.errorBorder = scheme.error;
    c.bottomNavigation.selected = scheme.primary;
    c.bottomNavigation.unselected = scheme.onSurfaceVariant;
    return c;
}

} // namespace tavrin
