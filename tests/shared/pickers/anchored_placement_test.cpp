/*
 * Checks the arithmetic that places a menu next to its trigger, by tables of numbers and without
 * opening a menu. One function picks the side from the free space, a second turns the side and an
 * offset into a top left corner, and a third places menus that go upward and keeps them inside the
 * overlay. The last test covers the list helper that puts dividers between menu rows.
 */
#include "shared/menus/anchored_dropdown_divider.h"
#include "shared/menus/anchored_placement.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

struct DecideCase {
    const char *name;
    qreal triggerTop;
    // Either height may be missing, as when it has not been measured. Then there is nothing to
    // compare and the menu stays below, even with the trigger at 700 of 800.
    std::optional<qreal> triggerHeight;
    std::optional<qreal> menuHeight;
    qreal windowHeight;
    // Taken off the space below. With the trigger at 300 and an inset of 300, 800 - 300 - 300 - 40
    // = 160 is left, less than the 4 + 200 needed, so the menu goes above.
    qreal bottomInset;
    // A placement above also carries the menu height, so the comparison covers that number as well
    // as the side.
    AnchoredMenuPlacement expected;
};

class PlacementDecide : public ::testing::TestWithParam<DecideCase> {};

TEST_P(PlacementDecide, ChoosesTheSide)
{
    const DecideCase &c = GetParam();
    EXPECT_EQ(AnchoredMenuPlacement::decide(c.triggerTop, c.triggerHeight, c.menuHeight,
                                            c.windowHeight, c.bottomInset, 4),
              c.expected);
}

// Window 800 high, trigger 40 high, gap 4.
INSTANTIATE_TEST_SUITE_P(
    Rules, PlacementDecide,
    ::testing::Values(DecideCase{"room_below", 100, 40, 200, 800, 0,
                                 AnchoredMenuPlacement::visibleBelow()},
                      DecideCase{"near_bottom_flips", 700, 40, 200, 800, 0,
                                 AnchoredMenuPlacement::visibleAbove(200)},
                      // Space below = 800 - 380 - 40 = 380 = space above: a tie stays below.
                      DecideCase{"middle_tie_stays_below", 380, 40, 500, 800, 0,
                                 AnchoredMenuPlacement::visibleBelow()},
                      // Exactly enough room: 4 + 296 = 300 below.
                      DecideCase{"exact_fit_stays_below", 460, 40, 296, 800, 0,
                                 AnchoredMenuPlacement::visibleBelow()},
                      DecideCase{"one_pixel_short_flips", 460, 40, 297, 800, 0,
                                 AnchoredMenuPlacement::visibleAbove(297)},
                      DecideCase{"keyboard_inset_counts", 300, 40, 200, 800, 300,
                                 AnchoredMenuPlacement::visibleAbove(200)},
                      // Fits neither side: the larger side, unclipped.
                      DecideCase{"too_tall_opens_on_larger_side", 500, 40, 900, 800, 0,
                                 AnchoredMenuPlacement::visibleAbove(900)},
                      DecideCase{"no_menu_size", 700, 40, std::nullopt, 800, 0,
                                 AnchoredMenuPlacement::visibleBelow()},
                      DecideCase{"no_trigger_size", 700, std::nullopt, 200, 800, 0,
                                 AnchoredMenuPlacement::visibleBelow()}),
    test::CaseName{});

struct TopLeftCase {
    const char *name;
    QRect trigger;
    // Matters only above the trigger, where the top is found by going up from the menu's bottom
    // edge.
    int menuHeight;
    // The y part is a gap away from the trigger on either side: added below it, subtracted above
    // it. The x part shifts the menu sideways.
    QPoint offset;
    AnchoredMenuPlacement placement;
    QPoint expected;
};

class PlacementTopLeft : public ::testing::TestWithParam<TopLeftCase> {};

TEST_P(PlacementTopLeft, HangsFromTheTrigger)
{
    const TopLeftCase &c = GetParam();
    EXPECT_EQ(anchoredMenuTopLeft(c.trigger, c.menuHeight, c.offset, c.placement), c.expected);
}

// Below, top = 100 + 40 + 4 = 144. The result is not clamped to the window: a menu of 300 above a
// trigger at 100 starts at 100 - 4 - 300 = -204.
INSTANTIATE_TEST_SUITE_P(
    Offsets, PlacementTopLeft,
    ::testing::Values(TopLeftCase{"below_gap_4", QRect(50, 100, 200, 40), 120, QPoint(0, 4),
                                  AnchoredMenuPlacement::visibleBelow(), QPoint(50, 144)},
                      TopLeftCase{"below_gap_6", QRect(50, 100, 200, 40), 120, QPoint(0, 6),
                                  AnchoredMenuPlacement::visibleBelow(), QPoint(50, 146)},
                      TopLeftCase{"sideways_shift", QRect(50, 100, 200, 40), 120, QPoint(12, 4),
                                  AnchoredMenuPlacement::visibleBelow(), QPoint(62, 144)},
                      // Bottom edge at 700 - 4: top = 696 - 120.
                      TopLeftCase{"above_bottom_edge_gap_above", QRect(50, 700, 200, 40), 120,
                                  QPoint(0, 4), AnchoredMenuPlacement::visibleAbove(120),
                                  QPoint(50, 576)},
                      TopLeftCase{"above_past_window_top", QRect(50, 100, 200, 40), 300,
                                  QPoint(0, 4), AnchoredMenuPlacement::visibleAbove(300),
                                  QPoint(50, -204)}),
    test::CaseName{});

struct UpwardCase {
    const char *name;
    QSize overlay;
    QSize menu;
    QRect trigger;
    QPoint expected;
};

class UpwardPlacement : public ::testing::TestWithParam<UpwardCase> {};

TEST_P(UpwardPlacement, RightAlignedAboveAndClamped)
{
    const UpwardCase &c = GetParam();
    EXPECT_EQ(upwardMenuTopLeft(c.overlay, c.menu, c.trigger), c.expected);
}

// Right edges meet and the gap is 4: x = 500 + 100 - 200 = 400 and y = 600 - 4 - 150 = 446. A
// negative result becomes 0: 10 + 100 - 200 = -90 on the left, 60 - 4 - 150 = -94 at the top. A
// menu wider than the overlay also starts at 0 and runs over on the right.
INSTANTIATE_TEST_SUITE_P(
    Clamps, UpwardPlacement,
    ::testing::Values(UpwardCase{"right_edges_meet", QSize(1000, 800), QSize(200, 150),
                                 QRect(500, 600, 100, 40), QPoint(400, 446)},
                      UpwardCase{"left_edge_shifts_right", QSize(1000, 800), QSize(200, 150),
                                 QRect(10, 600, 100, 40), QPoint(0, 446)},
                      UpwardCase{"top_edge_pushes_down", QSize(1000, 800), QSize(200, 150),
                                 QRect(500, 60, 100, 40), QPoint(400, 0)},
                      UpwardCase{"wider_than_overlay", QSize(150, 800), QSize(200, 150),
                                 QRect(20, 600, 100, 40), QPoint(0, 446)}),
    test::CaseName{});

TEST(AnchoredDropdownDividerTest, InterleavesOneDividerBetweenNeighbours)
{
    EXPECT_TRUE(AnchoredDropdownDivider::interleave({}).isEmpty());
    QWidget a;
    QWidget b;
    QWidget c;
    EXPECT_EQ(AnchoredDropdownDivider::interleave({&a}), QList<QWidget *>{&a});
    const QList<QWidget *> three = AnchoredDropdownDivider::interleave({&a, &b, &c});
    // Three widgets need two dividers, so the widgets land on the even indexes. An empty list or a
    // single widget gets no divider.
    ASSERT_EQ(three.size(), 5);
    EXPECT_EQ(three[0], &a);
    EXPECT_EQ(three[2], &b);
    EXPECT_EQ(three[4], &c);
    EXPECT_NE(qobject_cast<AnchoredDropdownDivider *>(three[1]), nullptr);
    EXPECT_NE(qobject_cast<AnchoredDropdownDivider *>(three[3]), nullptr);
    // The dividers were made by interleave() and are freed here by hand; a, b and c live on the
    // stack and must not be deleted.
    delete three[1];
    delete three[3];
}

} // namespace
} // namespace tavrin
