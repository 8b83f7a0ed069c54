/*
 * Builds the dashes as separate open pieces of a rounded outline and strokes them with a solid
 * pen, so dash lengths are measured along the contour, corners included.
 */
#include "shared/decoration/dotted_border_painter.h"

#include <QPainter>

namespace tavrin {

QPainterPath DottedBorderPainter::dashes(const QRectF &box) const
{
    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    QPainterPath result;
    const qreal step = dashLength + gapLength;
    // A step of 0 would keep the loop below from ever advancing.
    if (step <= 0 || dashLength <= 0)
        return result;
    // One contour: walk it by percentage so curves are followed exactly.
    const qreal length = outline.length();
    // With dash 4, gap 4 and a length of 18, the dashes run 0–4, 8–12 and 16–18, the last one cut
    // short.
    for (qreal d = 0; d < length; d += step) {
        const qreal end = qMin(d + dashLength, length);
        // Splits a dash into pieces of at most 1 unit, so 2.5 units take 3.
        const qreal steps = qMax(1.0, std::ceil((end - d) / 1.0));
        result.moveTo(outline.pointAtPercent(outline.percentAtLength(d)));
        for (int i = 1; i <= int(steps); ++i) {
            const qreal at = d + (end - d) * i / steps;
            result.lineTo(outline.pointAtPercent(outline.percentAtLength(at)));
        }
    }
    return result;
}

void DottedBorderPainter::paint(QPainter &painter, const QRectF &box) const
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Flat caps end each dash at its exact length instead of reaching into the gap.
    painter.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(dashes(box));
    painter.restore();
}

DottedBorderPainter dottedBorderDecoration(QColor color, qreal radius)
{
    return {std::move(color), 1, 4, 4, radius};
}

} // namespace tavrin
