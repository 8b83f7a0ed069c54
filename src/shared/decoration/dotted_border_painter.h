#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace tavrin {

/// A dashed outline of a rounded box (drop zones, warnings, attachment
/// previews). Lengths in logical pixels; the stroke is centred on the edge.
struct DottedBorderPainter {
    QColor color;
    qreal strokeWidth = 1;
    qreal dashLength = 4;
    qreal gapLength = 4;
    qreal radius = 0;

    /// The dashes along the rounded outline of `box`: a dash every
    /// dash + gap, the last one cut short at the end of the outline.
    [[nodiscard]] QPainterPath dashes(const QRectF &box) const;
    /// Strokes the dashes of `box`; a box without area paints nothing.
    void paint(QPainter &painter, const QRectF &box) const;

    bool operator==(const DottedBorderPainter &) const = default;
};

/// The decoration form every use gives: stroke 1, dash 4, gap 4.
[[nodiscard]] DottedBorderPainter dottedBorderDecoration(QColor color, qreal radius);

} // namespace tavrin
