#include "features/chat/presentation/composer/buzz_recipient_panel.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

struct BuzzPlacementCase {
    const char *name;
    QSize area;
    QPoint anchor;
    QSize panel;
    QRect expected;
};

class BuzzPanelPlacement : public ::testing::TestWithParam<BuzzPlacementCase> {};

TEST_P(BuzzPanelPlacement, CentresOnTheAnchorAndStaysInside)
{
    const BuzzPlacementCase &c = GetParam();
    EXPECT_EQ(buzzPanelPlacement(c.area, c.anchor, c.panel), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, BuzzPanelPlacement,
    ::testing::Values(
        BuzzPlacementCase{
            "above_when_it_fits", {1000, 800}, {500, 600}, {208, 150}, {396, 442, 208, 150}},
        BuzzPlacementCase{
            "below_near_the_top", {1000, 800}, {500, 100}, {208, 150}, {396, 108, 208, 150}},
        // Exactly 8 left above: still above.
        BuzzPlacementCase{
            "above_at_the_limit", {1000, 800}, {500, 166}, {208, 150}, {396, 8, 208, 150}},
        BuzzPlacementCase{"shifted_left_at_the_right_edge",
                          {1000, 800},
                          {990, 600},
                          {208, 150},
                          {784, 442, 208, 150}},
        BuzzPlacementCase{"shifted_right_at_the_left_edge",
                          {1000, 800},
                          {20, 600},
                          {208, 150},
                          {8, 442, 208, 150}},
        // Below would leave the window: pulled back up to 8 from the bottom.
        BuzzPlacementCase{
            "clamped_to_the_bottom", {1000, 200}, {500, 100}, {208, 150}, {396, 42, 208, 150}},
        BuzzPlacementCase{
            "never_larger_than_the_area", {200, 120}, {100, 60}, {208, 150}, {8, 8, 184, 104}}),
    test::CaseName{});

} // namespace
} // namespace tavrin::test
