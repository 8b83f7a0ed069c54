/*
 * Elides the text afresh at each paint, from the current width and font, so a resize needs no
 * cached string updated.
 */
#include "shared/controls/elided_label.h"

#include <QPainter>

namespace tavrin {

QSize ElidedLabel::minimumSizeHint() const
{
    // A width of 0 lets a layout squeeze the label below its text.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    painter.drawText(area, int(alignment()),
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

} // namespace tavrin
