#include "shared/images/image_painting.h"

#include "shared/controls/common_svg.h"
#include "shared/theme/app_colors.h"

#include <QBitmap>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace tavrin {

QColor imagePlaceholderColor()
{
    return AppColors::pictureBackdrop();
}

void paintBrokenImageBox(QPainter &painter, const QRectF &box)
{
    painter.fillRect(box, imagePlaceholderColor());
    // The icon takes 60% of the shorter side, up to 24: a 30x50 box gets 18, and a 9 px box would
    // get 5.4 and stays plain grey.
    const qreal side = qMin<qreal>(24, qMin(box.width(), box.height()) * 0.6);
    if (side < 6)
        return;
    const QRectF icon(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    CommonSvg::paint(painter, icon, u"assets/svgs/image_load_error.svg"_s, AppColors::lightHint());
}

QRegion roundedRegion(const QRect &rect, qreal radius)
{
    // Only the size of the rectangle counts; the mask starts at (0, 0), as a widget's own mask
    // does.
    QBitmap mask(rect.size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::color1);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(rect.size())), radius, radius);
    // Painting has to end before the bitmap is read.
    painter.end();
    return QRegion(mask);
}

} // namespace tavrin
