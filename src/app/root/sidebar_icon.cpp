/*
 * Draws a tinted icon, or an outlined initial when the asset cannot be drawn; with an empty label
 * as well, nothing is painted.
 */
#include "app/root/sidebar_icon.h"

#include "shared/controls/common_svg.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>

namespace tavrin {

void paintIconOrInitial(QPainter &painter, const QRectF &box, const QString &iconPath,
                        const QColor &color, const QString &label)
{
    if (CommonSvg::isDrawable(iconPath)) {
        CommonSvg::paint(painter, box, iconPath, color);
        return;
    }
    if (label.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5));
    painter.setBrush(Qt::NoBrush);
    // The 1.5 wide pen reaches 0.75 beyond its path, so an inset of 1 keeps the outline inside the
    // box.
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
    painter.setFont(theme().font(box.height() * 0.55, QFont::DemiBold));
    painter.drawText(box, Qt::AlignCenter, label.left(1));
    painter.restore();
}

} // namespace tavrin
