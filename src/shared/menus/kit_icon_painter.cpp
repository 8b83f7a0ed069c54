#include "shared/menus/kit_icon_painter.h"

#include "shared/controls/common_svg.h"
#include "shared/theme/app_colors.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {

void paintPickerIcon(QPainter &p, const QRectF &box, const QString &path, const QColor &color)
{
    if (CommonSvg::isDrawable(path)) {
        CommonSvg::paint(p, box, path, color);
        return;
    }
    const QString name = QFileInfo(path).completeBaseName();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = qMin(box.width(), box.height());
    const QPointF c = box.center();
    QPen pen(color, qMax<qreal>(1.2, u / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (name == u"markup_crop_confirm_icon") {
        QPainterPath check;
        check.moveTo(c + QPointF(-0.35 * u, 0));
        check.lineTo(c + QPointF(-0.1 * u, 0.25 * u));
        check.lineTo(c + QPointF(0.38 * u, -0.25 * u));
        p.drawPath(check);
    } else if (name == u"three_dots_icon") {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (int i = -1; i <= 1; ++i)
            p.drawEllipse(c + QPointF(0, i * 0.32 * u), u / 10, u / 10);
    } else if (name == u"chevron_right_icon") {
        QPainterPath chevron;
        chevron.moveTo(c + QPointF(-0.15 * u, -0.35 * u));
        chevron.lineTo(c + QPointF(0.2 * u, 0));
        chevron.lineTo(c + QPointF(-0.15 * u, 0.35 * u));
        p.drawPath(chevron);
    } else if (name == u"calendar_month_outline") {
        const QRectF r = box.adjusted(u * 0.15, u * 0.2, -u * 0.15, -u * 0.1);
        p.drawRoundedRect(r, u * 0.08, u * 0.08);
        p.drawLine(QPointF(r.left(), r.top() + u * 0.22), QPointF(r.right(), r.top() + u * 0.22));
        p.drawLine(QPointF(r.left() + u * 0.2, box.top() + u * 0.1),
                   QPointF(r.left() + u * 0.2, r.top() + u * 0.08));
        p.drawLine(QPointF(r.right() - u * 0.2, box.top() + u * 0.1),
                   QPointF(r.right() - u * 0.2, r.top() + u * 0.08));
    } else if (name == u"clock_outline") {
        p.drawEllipse(c, u * 0.4, u * 0.4);
        p.drawLine(c, c + QPointF(0, -u * 0.25));
        p.drawLine(c, c + QPointF(u * 0.18, u * 0.1));
    } else if (name == u"cancel_filled") {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(c, u * 0.45, u * 0.45);
        p.setPen(QPen(AppColors::white(), qMax<qreal>(1.5, u / 10), Qt::SolidLine, Qt::RoundCap));
        const qreal d = u * 0.17;
        p.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
        p.drawLine(c + QPointF(d, -d), c + QPointF(-d, d));
    }
    p.restore();
}

} // namespace tavrin
