#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <optional>

class QPainter;

namespace tavrin {

/// The four corners of a bubble, each with a horizontal and a vertical radius.
struct BubbleCornerRadii {
    QSizeF topLeft;
    QSizeF topRight;
    QSizeF bottomLeft;
    QSizeF bottomRight;

    [[nodiscard]] static BubbleCornerRadii all(qreal r) { return {{r, r}, {r, r}, {r, r}, {r, r}}; }
    /// Left and right swapped.
    [[nodiscard]] BubbleCornerRadii mirrored() const
    {
        return {topRight, topLeft, bottomRight, bottomLeft};
    }
    [[nodiscard]] BubbleCornerRadii scaled(qreal t) const
    {
        return {topLeft * t, topRight * t, bottomLeft * t, bottomRight * t};
    }
    bool operator==(const BubbleCornerRadii &) const = default;
};

/// A stroke along an outline; `None` draws nothing whatever its width.
struct BubbleBorderSide {
    enum class Style : quint8 { None, Solid };
    QColor color;
    qreal width = 0;
    Style style = Style::None;

    bool operator==(const BubbleBorderSide &) const = default;
};

/// The rounded rectangle of `radii` over `rect`.
[[nodiscard]] QPainterPath roundedBubblePath(const QRectF &rect, const BubbleCornerRadii &radii);

/// A bubble outline with a circular lobe halfway down one side, where the quick
/// reaction badge sits, joined to the straight edge by two concave fillets. A
/// bubble too short for fillets gets the plain union of rectangle and circle.
/// A value: every field is fixed at construction.
class ReactionLobeBubbleBorder final {
public:
    struct Fields {
        /// As for a lobe on the right; mirrored when the lobe is on the left.
        BubbleCornerRadii borderRadius = BubbleCornerRadii::all(15);
        qreal lobeRadius = 16;
        /// How far the lobe's centre lies beyond the side edge.
        qreal lobeOffset = 10;
        bool lobeOnLeft = false;
        /// The largest radius the fillets may take.
        qreal filletRadius = 11;
        BubbleBorderSide side;
        bool operator==(const Fields &) const = default;
    };

    ReactionLobeBubbleBorder() = default;
    explicit ReactionLobeBubbleBorder(Fields fields)
        : m_f(std::move(fields))
    {
    }

    [[nodiscard]] const Fields &fields() const { return m_f; }

    /// Insets equal to the side's width on all four sides.
    [[nodiscard]] qreal dimension() const { return m_f.side.width; }
    [[nodiscard]] QPainterPath outerPath(const QRectF &rect) const;
    /// The plain rounded rectangle (not mirrored, no lobe).
    [[nodiscard]] QPainterPath innerPath(const QRectF &rect) const;
    /// Strokes the outer path with the side; nothing for a side of style none or width 0.
    void paint(QPainter &painter, const QRectF &rect) const;

    [[nodiscard]] ReactionLobeBubbleBorder scaled(qreal t) const;
    /// From `a` towards this outline; none when `a` has its lobe on the other side.
    /// An absent `a` scales this outline by t.
    [[nodiscard]] std::optional<ReactionLobeBubbleBorder>
    lerpFrom(const std::optional<ReactionLobeBubbleBorder> &a, qreal t) const;
    /// From this outline towards `b`.
    [[nodiscard]] std::optional<ReactionLobeBubbleBorder>
    lerpTo(const std::optional<ReactionLobeBubbleBorder> &b, qreal t) const;

    /// Whether `outerPath` of `rect` uses the fillets (false: the plain union).
    [[nodiscard]] bool usesFillets(const QRectF &rect) const;
    /// The fillet radius the outline takes over `rect`, none when it falls back.
    [[nodiscard]] std::optional<qreal> filletFor(const QRectF &rect) const;

    [[nodiscard]] QString toString() const;

    bool operator==(const ReactionLobeBubbleBorder &) const = default;

private:
    struct FilletGeometry {
        qreal fillet;
        qreal reach; ///< s: the fillets touch the edge at cy ∓ s
    };
    [[nodiscard]] std::optional<FilletGeometry> geometry(const QRectF &rect,
                                                         const BubbleCornerRadii &radii) const;
    [[nodiscard]] QPainterPath rightLobePath(const QRectF &rect,
                                             const BubbleCornerRadii &radii) const;

    Fields m_f;
};

[[nodiscard]] size_t qHash(const ReactionLobeBubbleBorder &border, size_t seed = 0);

} // namespace tavrin
