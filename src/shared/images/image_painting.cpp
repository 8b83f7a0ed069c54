#include "shared/images/image_painting.h"

#include "shared/theme/app_colors.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>

namespace tavrin {

QColor imagePlaceholderColor()
{
    return AppColors::fromArgb(0xFFEEEEEE);
}

void paintBrokenImageBox(QPainter &painter, const QRectF &box)
{
    painter.fillRect(box, imagePlaceholderColor());
    const qreal side = qMin<qreal>(24, qMin(box.width(), box.height()) * 0.6);
    if (side < 6)
        return;
    const QRectF glyph(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(AppColors::lightHint(), qMax<qreal>(1.5, side / 12));
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A picture frame torn along a zig-zag, with a mountain in its lower half.
    QPainterPath frame;
    frame.moveTo(glyph.left(), glyph.top());
    frame.lineTo(glyph.right(), glyph.top());
    frame.lineTo(glyph.right(), glyph.top() + side * 0.45);
    frame.lineTo(glyph.left() + side * 0.7, glyph.top() + side * 0.6);
    frame.lineTo(glyph.left() + side * 0.45, glyph.top() + side * 0.45);
    frame.lineTo(glyph.left(), glyph.top() + side * 0.6);
    frame.closeSubpath();
    painter.drawPath(frame);
    QPainterPath lower;
    lower.moveTo(glyph.left(), glyph.top() + side * 0.78);
    lower.lineTo(glyph.left() + side * 0.45, glyph.top() + side * 0.65);
    lower.lineTo(glyph.left() + side * 0.7, glyph.top() + side * 0.8);
    lower.lineTo(glyph.right(), glyph.top() + side * 0.68);
    lower.lineTo(glyph.right(), glyph.bottom());
    lower.lineTo(glyph.left(), glyph.bottom());
    lower.closeSubpath();
    painter.drawPath(lower);
    painter.restore();
}

QRegion roundedRegion(const QRect &rect, qreal radius)
{
    QBitmap mask(rect.size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::color1);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(rect.size())), radius, radius);
    painter.end();
    return QRegion(mask);
}

} // namespace tavrin
