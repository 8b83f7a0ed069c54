/*
 * Imitates a blurred shadow without a blur: ten translucent rounded rectangles of shrinking size
 * are painted over one another, all moved down by a third of the spread.
 */
#include "shared/sheets/elevation_shadow.h"

#include "shared/theme/app_colors.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrin {

namespace {

constexpr int kShadowLayers = 10;
constexpr qreal kShadowTotalAlpha = 0.28;

} // namespace

qreal shadowSpread(qreal elevation)
{
    return qMax(0.0, elevation);
}

void paintElevationShadow(QPainter &painter, const QRectF &surface, qreal radius, qreal elevation,
                          const QColor &shadow)
{
    const qreal spread = shadowSpread(elevation);
    if (spread <= 0 || surface.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Stacked translucent outlines: each inner layer adds to the ones
    // outside it, so the shadow darkens towards the surface's edge.
    const qreal drop = spread / 3;
    QColor layer = shadow.isValid() ? shadow : AppColors::black();
    // Replaces whatever alpha `shadow` came with. Ten layers of 0.028 blend to about 0.25 where
    // they all overlap.
    layer.setAlphaF(float(kShadowTotalAlpha / kShadowLayers));
    for (int i = kShadowLayers; i >= 1; --i) {
        // For elevation 12, drop is 4 and the outermost layer grows by 12, reaching 8 above the
        // surface and 16 below it.
        const qreal grow = spread * i / kShadowLayers;
        const QRectF r = surface.adjusted(-grow, -grow + drop, grow, grow + drop);
        QPainterPath path;
        path.addRoundedRect(r, radius + grow, radius + grow);
        painter.fillPath(path, layer);
    }
    painter.restore();
}

} // namespace tavrin
