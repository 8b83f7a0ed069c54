/*
 * Picks menu colours from the theme and paints the card behind a menu, restoring the caller's
 * painter state afterwards.
 */
#include "shared/menus/menu_colors.h"

#include "shared/theme/app_colors.h"
#include "shared/theme/app_theme.h"

#include <QPainter>

namespace tavrin {

QColor menuMutedTextColor(const AppTheme &t)
{
    return t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface;
}

QColor menuAccentOutlineColor(const AppTheme &t)
{
    return t.isDark() ? t.scheme.outline : AppColors::brandLight();
}

void paintMenuCard(QPainter &p, const QRect &rect, const QColor &fill, const QColor &border,
                   qreal borderWidth, qreal radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fill);
    p.setPen(borderWidth > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    // The pen is centred on the path, so half its width is pulled in on each side: a border of 2
    // insets by 1.
    const qreal inset = qMax<qreal>(borderWidth, 0.5) / 2;
    p.drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), radius, radius);
    p.restore();
}

} // namespace tavrin
