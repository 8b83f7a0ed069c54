/*
 * Checks painters and state widgets mostly through static functions that turn a size or a phase
 * into geometry or a colour, so the expected numbers can be worked out by hand. Where real
 * painting matters, the code draws into a transparent QImage and then looks at pixel alpha. The
 * last test paints the watermark and two borders in both themes and saves the pictures; it
 * compares them with nothing, so its own check is that saving works.
 */
#include "shared/decoration/dotted_border_painter.h"
#include "shared/decoration/tiled_watermark.h"
#include "shared/states/animated_dots.h"
#include "shared/states/no_data_widget.h"
#include "shared/states/shimmer_view.h"
#include "shared/theme/app_colors.h"
#include "support/render_output.h"
#include "ui_kit_fixture.h"

#include <QDir>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Each dash begins with its own moveTo, so counting the moves counts the dashes, whatever lines or
// curves follow. An empty path gives 0.
int subpathCount(const QPainterPath &path)
{
    int moves = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        moves += path.elementAt(i).isMoveTo() ? 1 : 0;
    return moves;
}

TEST(DottedBorder, DashEveryDashPlusGapWithShortLastDash)
{
    // A 10 × 5 box without corners: perimeter 30, a dash every 8 → dashes
    // start at 0, 8, 16 and 24.
    const DottedBorderPainter square{AppColors::black(), 1, 4, 4, 0};
    EXPECT_EQ(subpathCount(square.dashes(QRectF(0, 0, 10, 5))), 4);
    // Perimeter 34: a fifth dash starts at 32 and is cut to 2.
    const QPainterPath odd = square.dashes(QRectF(0, 0, 12, 5));
    EXPECT_EQ(subpathCount(odd), 5);
    // Four dashes of 4 and one of 2 add up to 18, less than the 20 that five full dashes would
    // measure.
    EXPECT_LT(odd.length(), 5 * 4);
}

TEST(DottedBorder, EmptyBoxPaintsNothing)
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before a pixel can prove that
    // nothing was painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    dottedBorderDecoration(AppColors::black(), 4).paint(p, QRectF(0, 0, 0, 10));
    p.end();
    // The box has no width but is 10 high, so a stray left edge would pass through this point
    // halfway down.
    EXPECT_EQ(image.pixel(0, 5), qRgba(0, 0, 0, 0));
}

// With a font size of 10 the gap is 5 and the icon side 12. The icon starts at 100 + 5 = 105 and
// ends at 117, the second text starts at 117 + 5 = 122, and its width of 40 ends the stamp at 162.
TEST(Watermark, StampLayoutFollowsTheParts)
{
    const auto textOnly = TiledWatermark::layoutStamp(100, std::nullopt, false, 10);
    EXPECT_DOUBLE_EQ(textOnly.width, 100);
    const auto withIcon = TiledWatermark::layoutStamp(100, std::nullopt, true, 10);
    EXPECT_DOUBLE_EQ(withIcon.iconX, 105);
    EXPECT_DOUBLE_EQ(withIcon.iconSide, 12);
    EXPECT_DOUBLE_EQ(withIcon.width, 117);
    const auto full = TiledWatermark::layoutStamp(100, 40.0, true, 10);
    EXPECT_DOUBLE_EQ(full.secondaryX, 122);
    EXPECT_DOUBLE_EQ(full.width, 162);
    // Doubling the scale doubles the font size and so every spacing.
    const auto doubled = TiledWatermark::layoutStamp(100, 40.0, true, 20);
    // The text widths are passed in and do not scale, so the first 100 is taken off: 22 at size 10
    // becomes 44 at size 20.
    EXPECT_DOUBLE_EQ(doubled.secondaryX - 100, 2 * (full.secondaryX - 100));
}

TEST(Watermark, CoversEveryCornerAfterRotation)
{
    // A wide, a tall and a square image, because rotated rows leave different corners at risk
    // depending on the shape.
    for (const QSize size : {QSize(400, 120), QSize(120, 400), QSize(300, 300)}) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        TiledWatermark::Options o;
        o.text = u"Mya Mya ▮▮▮▮▮▮▮▮▮▮▮▮"_s;
        o.fontSize = 14;
        // Tight gaps keep the pattern dense enough for a 24-pixel cell in each corner to be
        // expected to hold some ink.
        o.horizontalGap = 4;
        o.rowStep = 10;
        TiledWatermark::paintStamps(p, QSizeF(size), o, AppColors::black());
        p.end();
        const int cell = 24;
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(size.width() - cell, 0), QPoint(0, size.height() - cell),
              QPoint(size.width() - cell, size.height() - cell)}) {
            bool inked = false;
            // Both loops stop at the first pixel that is not fully transparent.
            for (int y = corner.y(); y < corner.y() + cell && !inked; ++y)
                for (int x = corner.x(); x < corner.x() + cell && !inked; ++x)
                    inked = qAlpha(image.pixel(x, y)) > 0;
            EXPECT_TRUE(inked) << size.width() << "x" << size.height() << " at " << corner.x()
                               << "," << corner.y();
        }
    }
}

TEST(Shimmer, BandEntersLeftAndLeavesRight)
{
    // The three points lie on (2t − 1) × width: one full width to the left, exactly over the view,
    // one full width to the right.
    EXPECT_DOUBLE_EQ(ShimmerView::bandOffset(0, 200), -200);
    EXPECT_DOUBLE_EQ(ShimmerView::bandOffset(0.5, 200), 0);
    EXPECT_DOUBLE_EQ(ShimmerView::bandOffset(1, 200), 200);
}

TEST(AnimatedDotsColours, FollowEachOtherAThirdApart)
{
    const QColor hint = AppColors::fromArgb(0xFF8E8E8E);
    const QColor brand = AppColors::brandLight();
    EXPECT_EQ(AnimatedDots::dotColor(0, 0, hint).rgba(), hint.rgba());
    EXPECT_EQ(AnimatedDots::dotColor(0, 0.5, hint).rgba(), brand.rgba());
    // The colour runs from hint to brand and back in one cycle. A third of a cycle from the hint
    // end is two thirds of the way to brand; dot 2 at phase 0.5 is a sixth of a cycle from it, so
    // one third.
    const QColor twoThirds = AnimatedDots::dotColor(1, 0, hint);
    EXPECT_NEAR(twoThirds.redF(), hint.redF() + (brand.redF() - hint.redF()) * 2 / 3, 0.01);
    const QColor oneThird = AnimatedDots::dotColor(2, 0.5, hint);
    EXPECT_NEAR(oneThird.redF(), hint.redF() + (brand.redF() - hint.redF()) / 3, 0.01);
}

TEST(NoData, PictureBoxByWindow)
{
    // The large window gives 40 % of each side, the smaller one 30 % of the width and 20 % of the
    // height. Explicit numbers are percentages of the window: 50 of 800 × 600 is 400 × 300.
    EXPECT_EQ(NoDataWidget::pictureBox(QSize(1280, 800), std::nullopt, std::nullopt),
              QSize(512, 320));
    EXPECT_EQ(NoDataWidget::gapFor(QSize(1280, 800)), 16);
    EXPECT_EQ(NoDataWidget::pictureBox(QSize(800, 600), std::nullopt, std::nullopt),
              QSize(240, 120));
    EXPECT_EQ(NoDataWidget::pictureBox(QSize(800, 600), 50.0, 50.0), QSize(400, 300));
}

class DecorationRender : public test::UiKitTest {};

TEST_F(DecorationRender, WatermarkAndBordersToPng)
{
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        // The mode must change before the fill below, since the surface and text colours are read
        // from theme() at the moment of use.
        themeController().setMode(mode);
        QImage image(QSize(520, 300), QImage::Format_ARGB32_Premultiplied);
        image.fill(theme().scheme.surface);
        QPainter p(&image);
        TiledWatermark::Options o;
        o.text = u"Aung Aung   2026-12-15 10:30"_s;
        o.secondaryText = u"မောင်မောင်"_s;
        o.color = theme().scheme.onSurface;
        // The watermark gets the top 200 pixels and the borders the strip below. The lambda makes
        // a faint copy of the text colour, because setAlphaF changes a colour in place.
        TiledWatermark::paintStamps(p, QSizeF(520, 200), o, [] {
            QColor c = theme().scheme.onSurface;
            c.setAlphaF(0.12f);
            return c;
        }());
        dottedBorderDecoration(AppColors::dangerRed(), 4).paint(p, QRectF(20.5, 220.5, 220, 60));
        DottedBorderPainter{theme().colors.fieldBorder, 1.5, 6, 3, 16}.paint(
            p, QRectF(280.5, 220.5, 220, 60));
        p.end();
        const QString dir = test::renderOutputDir(u"ui_kit"_s);
        EXPECT_TRUE(image.save(dir + (mode == ThemeMode::Dark ? u"/decoration_dark.png"_s
                                                              : u"/decoration_light.png"_s)));
    }
    // The loop ends in Dark, so Light is put back for whatever runs next.
    themeController().setMode(ThemeMode::Light);
}

} // namespace
} // namespace tavrin
