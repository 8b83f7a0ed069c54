#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace tavrin {

/// Paints a menu or picker icon of the bundle, tinted in `color`.
void paintPickerIcon(QPainter &painter, const QRectF &box, const QString &path,
                     const QColor &color);

} // namespace tavrin
