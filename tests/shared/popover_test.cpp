#include "shared/overlay/hover_popover.h"
#include "shared/overlay/overlay_host.h"
#include "support/case_name.h"
#include "ui_kit_fixture.h"

#include <QEnterEvent>
#include <QLabel>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

struct PlaceCase {
    const char *name;
    QRect target;
    QSize card;
    TooltipDirection direction;
    QPoint expected;
};

class PopoverPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PopoverPlacement, StaysInsideAndFlips)
{
    const PlaceCase &c = GetParam();
    EXPECT_EQ(popoverPosition(QSize(800, 600), c.card, c.target, c.direction), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PopoverPlacement,
    ::testing::Values(
        PlaceCase{"up_above", {400, 300, 40, 20}, {100, 40}, TooltipDirection::Up, {370, 252}},
        PlaceCase{"up_flips_below_near_top",
                  {400, 20, 40, 20},
                  {100, 40},
                  TooltipDirection::Up,
                  {370, 48}},
        PlaceCase{"down_flips_above_near_bottom",
                  {400, 560, 40, 20},
                  {100, 40},
                  TooltipDirection::Down,
                  {370, 512}},
        PlaceCase{"pushed_left_at_right_edge",
                  {780, 300, 20, 20},
                  {100, 40},
                  TooltipDirection::Up,
                  {692, 252}},
        PlaceCase{
            "wider_than_window", {400, 300, 40, 20}, {900, 40}, TooltipDirection::Up, {8, 252}}),
    test::CaseName{});

TEST(PopoverMaxSize, LeavesEightPixelsEachSide)
{
    EXPECT_EQ(popoverMaxSize(QSize(800, 600)), QSize(784, 584));
    EXPECT_EQ(popoverMaxSize(QSize(10, 4)), QSize(0, 0));
}

class HoverPopoverTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        target = new QLabel(u"target"_s, window.get());
        target->setGeometry(300, 300, 80, 30);
        target->show();
    }
    static void enter(QWidget *w)
    {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(w, &e);
    }
    static void leave(QWidget *w)
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }
    QLabel *target = nullptr;
};

TEST_F(HoverPopoverTest, CardSurvivesTripFromTargetToCard)
{
    HoverPopover *popover = attachTooltip(target, u"Edit"_s);
    ASSERT_NE(popover, nullptr);
    enter(target);
    ASSERT_TRUE(popover->isShown());
    // Above the target.
    EXPECT_LT(popover->card()->geometry().bottom(), target->geometry().top());
    leave(target);
    clock.advance(30ms);
    enter(popover->card());
    clock.advance(100ms);
    EXPECT_TRUE(popover->isShown());
    leave(popover->card());
    clock.advance(59ms);
    EXPECT_TRUE(popover->isShown());
    clock.advance(1ms);
    EXPECT_FALSE(popover->isShown());
}

TEST_F(HoverPopoverTest, TapPinsAndSecondTapCloses)
{
    HoverPopover::Options o;
    o.tapToToggle = true;
    auto *popover = new HoverPopover(
        target, [] { return new QLabel(u"seen by"_s); }, o);
    enter(target);
    EXPECT_TRUE(popover->isShown());
    QTest::mouseClick(target, Qt::LeftButton);
    EXPECT_TRUE(popover->isPinned());
    clock.advance(100ms);
    EXPECT_TRUE(popover->isShown());
    QTest::mouseClick(target, Qt::LeftButton);
    EXPECT_FALSE(popover->isShown());
}

TEST_F(HoverPopoverTest, PinnedCardClosesOnTapOutside)
{
    HoverPopover::Options o;
    o.tapToToggle = true;
    o.showOnHover = false;
    auto *popover = new HoverPopover(
        target, [] { return new QLabel(u"card"_s); }, o);
    QTest::mouseClick(target, Qt::LeftButton);
    ASSERT_TRUE(popover->isPinned());
    // The catcher covers the window under the card.
    QWidget *catcher = window->childAt(20, 700);
    ASSERT_NE(catcher, nullptr);
    QTest::mouseClick(catcher, Qt::LeftButton, {}, QPoint(20, 700));
    EXPECT_FALSE(popover->isShown());
}

TEST_F(HoverPopoverTest, ResolverDecidesTheSide)
{
    HoverPopover::Options o;
    o.directionResolver = [](QPoint topLeft, QSize window) {
        return topLeft.y() < window.height() / 2 ? TooltipDirection::Down : TooltipDirection::Up;
    };
    target->move(300, 40);
    auto *popover = new HoverPopover(
        target, [] { return new QLabel(u"card"_s); }, o);
    enter(target);
    EXPECT_EQ(popover->currentDirection(), TooltipDirection::Down);
    EXPECT_GT(popover->card()->geometry().top(), target->geometry().bottom());
}

} // namespace
} // namespace tavrin
