#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace tavrin {

/// Paints the icon asset tinted in `color`; while the bundle lacks it, the
/// first character of `label` in a rounded outline keeps the control
/// recognisable.
void paintIconOrInitial(QPainter &painter, const QRectF &box, const QString &iconPath,
                        const QColor &color, const QString &label);

} // namespace tavrin
