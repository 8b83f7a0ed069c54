#pragma once

#include <QColor>
#include <QRect>
#include <QRegion>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace tavrin {

/// The light grey of a picture that is not there yet (0xFFEEEEEE).
[[nodiscard]] QColor imagePlaceholderColor();
/// The grey box with the broken-picture icon shown for a picture that failed.
void paintBrokenImageBox(QPainter &painter, const QRectF &box);
/// A rounded-rectangle mask for child views of a clipped picture.
[[nodiscard]] QRegion roundedRegion(const QRect &rect, qreal radius);

} // namespace tavrin
