/*
 * Checks the layout maths of AuthBgAnimatedIcons through its static functions, with no widget,
 * then runs one live widget whose pointer smoothing is stepped by hand with tick(). The layout
 * tests share one list of three paths.
 */
#include "shared/backgrounds/auth_bg_animated_icons.h"
#include "ui_kit_fixture.h"

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QStringList kAuthBgTestIcons{u"assets/svgs/auth_bg_icons/a.svg"_s,
                                   u"assets/svgs/auth_bg_icons/b.svg"_s,
                                   u"assets/svgs/auth_bg_icons/c.svg"_s};

TEST(AuthBgLayout, LargeAreaFifteenByTen)
{
    EXPECT_EQ(AuthBgAnimatedIcons::gridFor(150, QSize(1280, 800)), std::make_pair(15, 10));
    EXPECT_EQ(AuthBgAnimatedIcons::computeLayout(kAuthBgTestIcons, QSize(1280, 800)).size(), 150);
}

TEST(AuthBgLayout, SmallAreaRepeatsTheFirstPathInTheExtraCell)
{
    // Seven columns need twelve rows for 83 icons, as 7 × 11 = 77 is too few. The grid then has 84
    // cells, and index 83 is the extra one.
    EXPECT_EQ(AuthBgAnimatedIcons::iconCountFor(QSize(500, 800)), 83);
    EXPECT_EQ(AuthBgAnimatedIcons::gridFor(83, QSize(500, 800)), std::make_pair(7, 12));
    const auto icons = AuthBgAnimatedIcons::computeLayout(kAuthBgTestIcons, QSize(500, 800));
    ASSERT_EQ(icons.size(), 84);
    EXPECT_EQ(icons[83].asset, icons[0].asset);
}

TEST(AuthBgLayout, SameSizeSameArrangementAndNoIconsNoLayout)
{
    const auto a = AuthBgAnimatedIcons::computeLayout(kAuthBgTestIcons, QSize(1280, 800));
    // Another size is laid out in between, so the second 1280 × 800 result cannot rest on the last
    // call's state.
    EXPECT_FALSE(AuthBgAnimatedIcons::computeLayout(kAuthBgTestIcons, QSize(700, 700)).isEmpty());
    const auto b = AuthBgAnimatedIcons::computeLayout(kAuthBgTestIcons, QSize(1280, 800));
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].asset, b[i].asset);
        EXPECT_DOUBLE_EQ(a[i].x, b[i].x);
        EXPECT_DOUBLE_EQ(a[i].depth, b[i].depth);
        EXPECT_GE(a[i].depth, 0.2);
        EXPECT_LT(a[i].depth, 0.7);
    }
    EXPECT_TRUE(AuthBgAnimatedIcons::computeLayout({}, QSize(1280, 800)).isEmpty());
}

TEST(AuthBgLayout, CalmCentreInvisibleAndFarIconsFull)
{
    EXPECT_DOUBLE_EQ(AuthBgAnimatedIcons::opacityAt(0.5, 0.4, false), 0);
    EXPECT_DOUBLE_EQ(AuthBgAnimatedIcons::opacityAt(0.95, 0.4, false), 0.4);
    // With equal edges the usual (x - a) / (b - a) would divide by zero, so a hard step is
    // expected.
    EXPECT_DOUBLE_EQ(AuthBgAnimatedIcons::smoothstep(1, 1, 0.5), 0);
    EXPECT_DOUBLE_EQ(AuthBgAnimatedIcons::smoothstep(1, 1, 1), 1);
}

class AuthBgWidgetTest : public test::UiKitTest {};

TEST_F(AuthBgWidgetTest, PointerLeansSmoothly)
{
    AuthBgAnimatedIcons bg(kAuthBgTestIcons, window.get());
    bg.setGeometry(0, 0, 1000, 800);
    bg.show();
    bg.tick(0.016);
    EXPECT_EQ(bg.smoothedPointer(), QPointF(0, 0));
    // The point is the right edge at half height, so only x leans, and one tick moves it just part
    // of the way.
    AuthBgAnimatedIcons::setCursorPosition(bg.mapToGlobal(QPointF(1000, 400)));
    bg.tick(0.032);
    EXPECT_NEAR(bg.smoothedPointer().x(), 0.06, 1e-9);
    EXPECT_NEAR(bg.smoothedPointer().y(), 0.0, 1e-9);
}

} // namespace
} // namespace tavrin
