/*
 * Builds and strokes the outline of a rounded bubble with a round lobe on its left or right edge.
 * `geometry` works out whether two small fillet arcs can join lobe and edge smoothly;
 * `rightLobePath` then draws them, or merges a plain circle with the bubble when they don't fit.
 * All of this is computed for a lobe on the right, and `outerPath` mirrors the result for one on
 * the left. Scaling and interpolation return new borders and leave the current one as it is.
 */
#include "features/chat/presentation/message_view/reaction_lobe_bubble_border.h"

#include "shared/theme/app_colors.h"
#include "shared/theme/app_semantic_colors.h"

#include <QHashFunctions>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tavrin {

namespace {

// Qt's arc angles run counter-clockwise on screen from three o'clock.
qreal lobeBorderAngleOf(QPointF centre, QPointF p)
{
    // The y difference is negated because screen y grows downwards: a point straight above the
    // centre gives 90. Results lie between -180 and 180.
    return std::atan2(-(p.y() - centre.y()), p.x() - centre.x()) * 180.0 / M_PI;
}

// An arc of a circle around `centre` from the path's current point to `to`,
// clockwise or counter-clockwise as seen on screen (y grows downwards).
void lobeBorderArc(QPainterPath &path, QPointF centre, qreal radius, QPointF to, bool clockwise)
{
    // The current point must already lie on the circle, otherwise `arcTo` first draws a straight
    // line to the arc's start.
    const qreal from = lobeBorderAngleOf(centre, path.currentPosition());
    const qreal end = lobeBorderAngleOf(centre, to);
    qreal sweep = end - from;
    // A negative sweep is clockwise in Qt. From 170 to -170 the raw sweep is -340, which stays for
    // clockwise and becomes 20 for counter-clockwise. Equal angles give no arc, not a full circle.
    if (clockwise) {
        while (sweep > 0)
            sweep -= 360;
    } else {
        while (sweep < 0)
            sweep += 360;
    }
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    path.arcTo(box, from, sweep);
}

// For two touching circles the contact point lies on the line between their centres, which is how
// the fillets find where they meet the lobe.
QPointF lobeBorderPointOnCircle(QPointF centre, qreal radius, QPointF towards)
{
    const QPointF d = towards - centre;
    const qreal len = std::hypot(d.x(), d.y());
    // Without a direction there is no such point, and the division below would be by zero.
    if (len == 0)
        return centre;
    return centre + d * (radius / len);
}

qreal lobeBorderLerp(qreal a, qreal b, qreal t)
{
    // `t` isn't limited, so a value outside 0 to 1 goes past `a` or `b`.
    return a + (b - a) * t;
}

QSizeF lobeBorderLerpSize(QSizeF a, QSizeF b, qreal t)
{
    return {lobeBorderLerp(a.width(), b.width(), t), lobeBorderLerp(a.height(), b.height(), t)};
}

BubbleBorderSide lobeBorderLerpSide(const BubbleBorderSide &a, const BubbleBorderSide &b, qreal t)
{
    // An unset colour counts as transparent, so the border fades in or out.
    const QColor ca = a.color.isValid() ? a.color : AppColors::transparent();
    const QColor cb = b.color.isValid() ? b.color : AppColors::transparent();
    BubbleBorderSide side;
    side.color = lerpColor(ca, cb, t);
    // A `t` outside 0 to 1 could make the width negative.
    side.width = std::max<qreal>(0, lobeBorderLerp(a.width, b.width, t));
    // Styles can't be mixed, so the change happens at the halfway point.
    side.style = t < 0.5 ? a.style : b.style;
    return side;
}

} // namespace

namespace {

// The outline clockwise from the top-left corner; `rightEdge` draws the right
// side from the end of the top-right corner to the start of the bottom-right one.
QPainterPath lobeBorderOutline(const QRectF &rect, const BubbleCornerRadii &r,
                               const std::function<void(QPainterPath &)> &rightEdge)
{
    const qreal l = rect.left(), t = rect.top(), rr = rect.right(), b = rect.bottom();
    QPainterPath path;
    path.moveTo(l + r.topLeft.width(), t);
    path.lineTo(rr - r.topRight.width(), t);
    // Each corner is a quarter of an ellipse in a box of twice its radii. With a right edge at
    // 200, top at 0 and radii of 16, the box spans 168 to 200 and 0 to 32, and the arc runs from
    // its top to its right side.
    path.arcTo(
        QRectF(rr - 2 * r.topRight.width(), t, 2 * r.topRight.width(), 2 * r.topRight.height()), 90,
        -90);
    // Called with the path at the lower end of the top-right corner. Whatever it adds should end
    // on the right edge, as the next line continues down to the bottom corner; adding nothing
    // leaves a straight side.
    rightEdge(path);
    path.lineTo(rr, b - r.bottomRight.height());
    path.arcTo(QRectF(rr - 2 * r.bottomRight.width(), b - 2 * r.bottomRight.height(),
                      2 * r.bottomRight.width(), 2 * r.bottomRight.height()),
               0, -90);
    path.lineTo(l + r.bottomLeft.width(), b);
    path.arcTo(QRectF(l, b - 2 * r.bottomLeft.height(), 2 * r.bottomLeft.width(),
                      2 * r.bottomLeft.height()),
               270, -90);
    path.lineTo(l, t + r.topLeft.height());
    path.arcTo(QRectF(l, t, 2 * r.topLeft.width(), 2 * r.topLeft.height()), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

QPainterPath roundedBubblePath(const QRectF &rect, const BubbleCornerRadii &r)
{
    if (rect.width() <= 0 || rect.height() <= 0) {
        QPainterPath path;
        path.addRect(rect);
        return path;
    }
    return lobeBorderOutline(rect, r, [](QPainterPath &) {});
}

// A fillet of radius f touches the right edge from outside, so its centre is f beyond it, and it
// touches the lobe when the centres are `rho` + f apart. The reach, its centre's vertical distance
// from the middle, follows by Pythagoras. With `rho` 10, `a` 2, `h` 12 and a wanted fillet of 4,
// `e` is 96, f is limited to 48 / 24 = 2 and the reach is 12, exactly `h`.
std::optional<ReactionLobeBubbleBorder::FilletGeometry>
ReactionLobeBubbleBorder::geometry(const QRectF &rect, const BubbleCornerRadii &r) const
{
    const qreal cy = rect.center().y();
    // The straight part of the edge on one side of the middle, taking the shorter side when the
    // corners differ.
    const qreal h = std::min(cy - (rect.top() + r.topRight.height()),
                             (rect.bottom() - r.bottomRight.height()) - cy);
    if (h <= 0)
        return std::nullopt;
    const qreal rho = m_f.lobeRadius;
    const qreal a = m_f.lobeOffset;
    // While the offset is smaller than the radius, this is the square of half the stretch that the
    // lobe covers on the edge. If that fills the straight part, no fillet has room.
    const qreal e = rho * rho - a * a;
    if (h * h <= e)
        return std::nullopt;
    // The second value is the largest fillet whose reach still fits within `h`.
    const qreal f = std::min(m_f.filletRadius, (h * h - e) / (2 * (a + rho)));
    if (f < 1)
        return std::nullopt;
    const qreal area = (rho + f) * (rho + f) - (f - a) * (f - a);
    if (area <= 0)
        return std::nullopt;
    return FilletGeometry{f, std::sqrt(area)};
}

QPainterPath ReactionLobeBubbleBorder::rightLobePath(const QRectF &rect,
                                                     const BubbleCornerRadii &r) const
{
    const qreal rr = rect.right();
    const qreal cy = rect.center().y();
    const QPointF c(rr + m_f.lobeOffset, cy);
    const auto g = geometry(rect, r);
    if (!g) {
        QPainterPath circle;
        circle.addEllipse(c, m_f.lobeRadius, m_f.lobeRadius);
        // The union drops the parts of each outline that lie inside the other, so a stroke doesn't
        // cross the bubble.
        return roundedBubblePath(rect, r).united(circle);
    }
    const qreal f = g->fillet, s = g->reach;
    const QPointF f1(rr + f, cy - s), f2(rr + f, cy + s);
    const QPointF q1 = lobeBorderPointOnCircle(c, m_f.lobeRadius, f1);
    const QPointF q2 = lobeBorderPointOnCircle(c, m_f.lobeRadius, f2);

    // The outline runs clockwise, but the fillets curve the other way: counter-clockwise out to
    // the lobe, clockwise round it, then counter-clockwise back to the edge.
    return lobeBorderOutline(rect, r, [&](QPainterPath &path) {
        path.lineTo(rr, cy - s);
        lobeBorderArc(path, f1, f, q1, false);
        lobeBorderArc(path, c, m_f.lobeRadius, q2, true);
        lobeBorderArc(path, f2, f, QPointF(rr, cy + s), false);
    });
}

QPainterPath ReactionLobeBubbleBorder::outerPath(const QRectF &rect) const
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return roundedBubblePath(rect, m_f.borderRadius);
    if (!m_f.lobeOnLeft)
        return rightLobePath(rect, m_f.borderRadius);
    // The radii are swapped first because the reflection swaps them back, leaving each on its own
    // corner. The map is x to 2 * `cx` - x: in a rectangle from 0 to 200, a lobe centre at 205
    // lands at -5.
    const QPainterPath right = rightLobePath(rect, m_f.borderRadius.mirrored());
    const qreal cx = rect.center().x();
    return QTransform(-1, 0, 0, 1, 2 * cx, 0).map(right);
}

QPainterPath ReactionLobeBubbleBorder::innerPath(const QRectF &rect) const
{
    return roundedBubblePath(rect, m_f.borderRadius);
}

std::optional<qreal> ReactionLobeBubbleBorder::filletFor(const QRectF &rect) const
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return std::nullopt;
    // Mirrored as in `outerPath`, so the answer matches the outline drawn there.
    const auto radii = m_f.lobeOnLeft ? m_f.borderRadius.mirrored() : m_f.borderRadius;
    const auto g = geometry(rect, radii);
    if (!g)
        return std::nullopt;
    return g->fillet;
}

bool ReactionLobeBubbleBorder::usesFillets(const QRectF &rect) const
{
    return filletFor(rect).has_value();
}

void ReactionLobeBubbleBorder::paint(QPainter &painter, const QRectF &rect) const
{
    if (m_f.side.style == BubbleBorderSide::Style::None || m_f.side.width <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so half its width falls outside; the lobe can also reach
    // past `rect`.
    painter.setPen(QPen(m_f.side.color, m_f.side.width));
    painter.drawPath(outerPath(rect));
    painter.restore();
}

ReactionLobeBubbleBorder ReactionLobeBubbleBorder::scaled(qreal t) const
{
    Fields next = m_f;
    next.borderRadius = m_f.borderRadius.scaled(t);
    next.lobeRadius = m_f.lobeRadius * t;
    next.lobeOffset = m_f.lobeOffset * t;
    next.filletRadius = m_f.filletRadius * t;
    next.side.width = std::max<qreal>(0, m_f.side.width * t);
    return ReactionLobeBubbleBorder(next);
}

// Goes from `a` at 0 to this border at 1. With no `a`, this border grows from nothing.
std::optional<ReactionLobeBubbleBorder>
ReactionLobeBubbleBorder::lerpFrom(const std::optional<ReactionLobeBubbleBorder> &a, qreal t) const
{
    if (!a)
        return scaled(t);
    // Lobes on opposite sides have no shape in between, so the caller gets none.
    if (a->m_f.lobeOnLeft != m_f.lobeOnLeft)
        return std::nullopt;
    const Fields &from = a->m_f;
    Fields next = m_f;
    next.borderRadius = {
        lobeBorderLerpSize(from.borderRadius.topLeft, m_f.borderRadius.topLeft, t),
        lobeBorderLerpSize(from.borderRadius.topRight, m_f.borderRadius.topRight, t),
        lobeBorderLerpSize(from.borderRadius.bottomLeft, m_f.borderRadius.bottomLeft, t),
        lobeBorderLerpSize(from.borderRadius.bottomRight, m_f.borderRadius.bottomRight, t)};
    next.lobeRadius = lobeBorderLerp(from.lobeRadius, m_f.lobeRadius, t);
    next.lobeOffset = lobeBorderLerp(from.lobeOffset, m_f.lobeOffset, t);
    next.filletRadius = lobeBorderLerp(from.filletRadius, m_f.filletRadius, t);
    next.side = lobeBorderLerpSide(from.side, m_f.side, t);
    return ReactionLobeBubbleBorder(next);
}

std::optional<ReactionLobeBubbleBorder>
ReactionLobeBubbleBorder::lerpTo(const std::optional<ReactionLobeBubbleBorder> &b, qreal t) const
{
    // t of the way from this outline: b's lerpFrom(this, t). (1 - t here would
    // start at b and end at this outline, running an animation backwards.)
    if (b)
        return b->lerpFrom(*this, t);
    // Towards nothing: the outline shrinks away, as the default does.
    return scaled(1 - t);
}

QString ReactionLobeBubbleBorder::toString() const
{
    return QStringLiteral("ReactionLobeBubbleBorder(lobe: %1, fillet: %2, left: %3)")
        .arg(m_f.lobeRadius)
        .arg(m_f.filletRadius)
        .arg(m_f.lobeOnLeft ? QStringLiteral("true") : QStringLiteral("false"));
}

// The colour goes in as 8 bits a channel, so colours that differ by less share a hash, which a
// hash may do.
size_t qHash(const ReactionLobeBubbleBorder &border, size_t seed)
{
    const auto &f = border.fields();
    const auto &r = f.borderRadius;
    return qHashMulti(seed, r.topLeft.width(), r.topLeft.height(), r.topRight.width(),
                      r.topRight.height(), r.bottomLeft.width(), r.bottomLeft.height(),
                      r.bottomRight.width(), r.bottomRight.height(), f.lobeRadius, f.lobeOffset,
                      f.lobeOnLeft, f.filletRadius, f.side.color.rgba(), f.side.width,
                      int(f.side.style));
}

} // namespace tavrin
