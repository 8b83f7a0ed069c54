/*
 * Checks the outline of a bubble whose side edge carries a round lobe for reactions, along with
 * how that border paints, interpolates and compares. The geometry tests ask the border for its
 * path and probe it with bounds and single points, using expected values worked out independently
 * of the class. Another test reflects the right-hand outline and compares it with the left one on
 * a grid. The last two cover empty rectangles, invisible sides and value behaviour.
 */
#include "features/chat/presentation/message_view/reaction_lobe_bubble_border.h"

#include "support/case_name.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>

namespace tavrin {
namespace {

// With lobe radius 16, centre 10 outside the edge and corner radius 15, a fillet f touching edge
// and circle meets the edge at s from the middle, where s * s = 156 + 52 * f. The room for s is
// height / 2 - 15. Height 70 gives s = 20 and f = (400 - 156) / 52 = 244 / 52. Height 56 gives
// 0.25 and expects no fillet. Height 84 gives 11.02, which is held at 11, so s becomes sqrt(728).
struct LobeCase {
    const char *name;
    qreal height;
    std::optional<qreal> fillet; ///< none: the plain union of rectangle and circle
    std::optional<qreal> reach;  ///< s: where the fillets touch the side edge
};

class LobeOutline : public ::testing::TestWithParam<std::tuple<LobeCase, bool>> {};

// Sets the corners and the side and leaves the other fields at their defaults. The numbers 10, 16
// and 11 expected by the tests therefore pin those defaults, and changing one means recomputing
// the table.
ReactionLobeBubbleBorder lobeBorder(bool onLeft)
{
    ReactionLobeBubbleBorder::Fields f;
    f.borderRadius = BubbleCornerRadii::all(15);
    f.lobeOnLeft = onLeft;
    return ReactionLobeBubbleBorder(f);
}

TEST_P(LobeOutline, FilletAndExtentFollowTheHeight)
{
    const auto &[row, onLeft] = GetParam();
    const QRectF rect(20, 10, 200, row.height);
    const ReactionLobeBubbleBorder border = lobeBorder(onLeft);
    const auto fillet = border.filletFor(rect);
    // An assertion, because the value is dereferenced below as soon as the row expects one.
    ASSERT_EQ(fillet.has_value(), row.fillet.has_value());
    if (row.fillet) {
        EXPECT_NEAR(*fillet, *row.fillet, 1e-3);
    }
    const QPainterPath path = border.outerPath(rect);
    const QRectF bounds = path.boundingRect();
    // The lobe reaches its radius beyond its centre, 10 outside the side edge.
    if (onLeft) {
        // For the left lobe this is 20 - 26 = -6, while the opposite side stays at 220. The
        // tolerance allows for arcs that QPainterPath stores as Bezier curves.
        EXPECT_NEAR(bounds.left(), rect.left() - 26, 0.05);
        EXPECT_NEAR(bounds.right(), rect.right(), 0.05);
    } else {
        EXPECT_NEAR(bounds.right(), rect.right() + 26, 0.05);
        EXPECT_NEAR(bounds.left(), rect.left(), 0.05);
    }
    const qreal edgeX = onLeft ? rect.left() : rect.right();
    // Turns offsets away from the bubble into positive numbers for either side, so the probes
    // below are written once.
    const qreal outward = onLeft ? -1 : 1;
    const QPointF centre(edgeX + outward * 10, rect.center().y());
    EXPECT_TRUE(path.contains(centre));
    // 15 and 17 from the centre bracket the lobe radius of 16.
    EXPECT_TRUE(path.contains(centre + QPointF(outward * 15, 0)));
    EXPECT_FALSE(path.contains(centre + QPointF(outward * 17, 0)));
    if (row.reach) {
        // Beside the edge, just past where the fillet touches it, the shape
        // has not widened yet; just inside the contact it has.
        const qreal cy = rect.center().y();
        EXPECT_FALSE(path.contains(QPointF(edgeX + outward * 0.4, cy - *row.reach - 0.6)));
        // This point lies just within the bubble's own edge and must be filled. At height 60 it is
        // 0.6 into the corner arc, which has drawn in by about 0.01 there, well short of 0.4.
        EXPECT_TRUE(path.contains(QPointF(edgeX - outward * 0.4, cy - *row.reach - 0.6)));
    }
}

// Seven heights on both sides give fourteen cases, named like h70_left. Heights 60 and 84 sit
// close to where the fillet appears and where it reaches its cap.
INSTANTIATE_TEST_SUITE_P(
    Heights, LobeOutline,
    ::testing::Combine(::testing::Values(LobeCase{"h50_union", 50, std::nullopt, std::nullopt},
                                         LobeCase{"h52_union", 52, std::nullopt, std::nullopt},
                                         LobeCase{"h56_fillet_below_one", 56, std::nullopt,
                                                  std::nullopt},
                                         LobeCase{"h60_fillet_at_corner", 60, 69.0 / 52.0, 15.0},
                                         LobeCase{"h70", 70, 244.0 / 52.0, 20.0},
                                         LobeCase{"h84_capped", 84, 11.0, std::sqrt(728.0)},
                                         LobeCase{"h300_capped", 300, 11.0, std::sqrt(728.0)}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<LobeOutline::ParamType> &row) {
        return std::string(std::get<0>(row.param).name) +
               (std::get<1>(row.param) ? "_left" : "_right");
    });

TEST(LobeOutlineMirror, TheLeftLobeIsTheMirrorOfTheRightOneWithSwappedCorners)
{
    // An own message: its tail corner (bottom right) is 4.
    const BubbleCornerRadii radii{{15, 15}, {15, 15}, {15, 15}, {4, 4}};
    ReactionLobeBubbleBorder::Fields left;
    left.borderRadius = radii;
    left.lobeOnLeft = true;
    ReactionLobeBubbleBorder::Fields right = left;
    right.lobeOnLeft = false;
    // Reflection also swaps the corners, so the right-hand border starts from mirrored radii and
    // lands on the left one's after the transform.
    right.borderRadius = radii.mirrored();
    const QRectF rect(40, 5, 180, 90);
    const QPainterPath l = ReactionLobeBubbleBorder(left).outerPath(rect);
    const qreal cx = rect.center().x();
    // Maps x to 2 * cx - x: with cx = 130, the left edge at 40 goes to 220 and back.
    const QPainterPath r =
        QTransform(-1, 0, 0, 1, 2 * cx, 0).map(ReactionLobeBubbleBorder(right).outerPath(rect));
    int differing = 0;
    // The grid extends 30 past the sides, beyond the lobe's 26. With a step of 1.37 no sample
    // falls on a straight edge of the rectangle, where rounding could decide the answer.
    for (qreal y = rect.top() - 2; y <= rect.bottom() + 2; y += 1.37)
        for (qreal x = rect.left() - 30; x <= rect.right() + 30; x += 1.37)
            differing += l.contains(QPointF(x, y)) != r.contains(QPointF(x, y));
    EXPECT_EQ(differing, 0);
    // The tail corner stays at the bottom right: the sharper corner is filled.
    EXPECT_TRUE(l.contains(QPointF(rect.right() - 2, rect.bottom() - 2)));
    EXPECT_FALSE(l.contains(QPointF(rect.left() + 1, rect.bottom() - 1)));
}

TEST(LobeOutlineEdges, EmptyRectanglesGiveThePlainRectangleAndNoneSidesDrawNothing)
{
    const ReactionLobeBubbleBorder border = lobeBorder(false);
    // A height of 80 would allow a fillet of about 9, so the refusal here comes from the zero
    // width. The next check expects exactly 100, with no lobe added.
    EXPECT_FALSE(border.usesFillets(QRectF(0, 0, 0, 80)));
    EXPECT_EQ(border.outerPath(QRectF(0, 0, 100, 0)).boundingRect().width(), 100);

    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        QPainter p(&image);
        ReactionLobeBubbleBorder::Fields f;
        // Zero width needs its own check, since a QPen of width 0 still draws a one pixel line.
        // The second border has a width but the style None.
        f.side = {QColor::fromRgb(255, 0, 0), 0, BubbleBorderSide::Style::Solid};
        ReactionLobeBubbleBorder(f).paint(p, QRectF(5, 5, 40, 70));
        f.side = {QColor::fromRgb(255, 0, 0), 3, BubbleBorderSide::Style::None};
        ReactionLobeBubbleBorder(f).paint(p, QRectF(5, 5, 40, 70));
    }
    EXPECT_EQ(image, [] {
        QImage blank(80, 80, QImage::Format_ARGB32_Premultiplied);
        blank.fill(0);
        return blank;
    }());
}

TEST(LobeOutlineValue, InterpolatesOnlyOnOneSideAndScalesEveryNumber)
{
    ReactionLobeBubbleBorder::Fields a;
    a.lobeRadius = 10;
    a.lobeOffset = 4;
    a.filletRadius = 6;
    a.borderRadius = BubbleCornerRadii::all(10);
    ReactionLobeBubbleBorder::Fields b;
    b.lobeRadius = 20;
    b.lobeOffset = 12;
    b.filletRadius = 10;
    b.borderRadius = BubbleCornerRadii::all(20);
    const ReactionLobeBubbleBorder from(a), to(b);
    // A quarter of the way from a to b: the lobe radius is 10 + 0.25 * 10 = 12.5 and the offset 4
    // + 0.25 * 8 = 6.
    const auto mid = to.lerpFrom(from, 0.25);
    ASSERT_TRUE(mid);
    EXPECT_DOUBLE_EQ(mid->fields().lobeRadius, 12.5);
    EXPECT_DOUBLE_EQ(mid->fields().lobeOffset, 6);
    EXPECT_DOUBLE_EQ(mid->fields().filletRadius, 7);
    EXPECT_DOUBLE_EQ(mid->fields().borderRadius.topLeft.width(), 12.5);
    // The same step asked from the other end has to give an equal value.
    EXPECT_EQ(from.lerpTo(to, 0.25), mid);

    ReactionLobeBubbleBorder::Fields other = b;
    other.lobeOnLeft = true;
    // Borders with lobes on opposite sides have no shape in between, so the result is empty.
    EXPECT_FALSE(ReactionLobeBubbleBorder(other).lerpFrom(from, 0.5));

    // With nothing to start from, the border grows from zero: at 0.5 the radii of 20 become 10.
    const auto scaled = to.lerpFrom(std::nullopt, 0.5);
    ASSERT_TRUE(scaled);
    EXPECT_DOUBLE_EQ(scaled->fields().lobeRadius, 10);
    EXPECT_DOUBLE_EQ(scaled->fields().borderRadius.bottomRight.height(), 10);

    EXPECT_EQ(to, ReactionLobeBubbleBorder(b));
    EXPECT_NE(to, from);
    // Equal borders must hash alike, or lookups in a QHash would miss them.
    EXPECT_EQ(qHash(to), qHash(ReactionLobeBubbleBorder(b)));
    EXPECT_EQ(ReactionLobeBubbleBorder(b).toString(),
              QStringLiteral("ReactionLobeBubbleBorder(lobe: 20, fillet: 10, left: false)"));
}

} // namespace
} // namespace tavrin
