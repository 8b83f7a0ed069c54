/*
 * Passes the painter, box, path and colour straight on to CommonSvg::paint.
 */
#include "shared/menus/kit_icon_painter.h"

#include "shared/controls/common_svg.h"

namespace tavrin {

void paintPickerIcon(QPainter &p, const QRectF &box, const QString &path, const QColor &color)
{
    CommonSvg::paint(p, box, path, color);
}

} // namespace tavrin
