#pragma once

#include <QColor>
#include <QRectF>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace tavrin {

/// How far the soft shadow of a surface at `elevation` reaches beyond it.
[[nodiscard]] qreal shadowSpread(qreal elevation);

/// Paints the soft shadow a surface at `elevation` casts around `surface`
/// (rounded by `radius`), darkest at its edge and fading out over the
/// spread, slightly lower than the surface as if lit from above. Paint it
/// before the surface.
void paintElevationShadow(QPainter &painter, const QRectF &surface, qreal radius, qreal elevation,
                          const QColor &shadow);

} // namespace tavrin
