/*
 * Checks a scripted random source and the range helpers built on top of it, then samples the
 * shared system source. Scripted values allow exact expectations, while the system source can only
 * be held to its bounds.
 */
#include "core/time/fake_random.h"
#include "core/time/random_source.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(FakeRandom, ReplaysTheScriptThenRepeatsItsLastValue)
{
    FakeRandom random({0.25, 0.75}, {7u});
    EXPECT_DOUBLE_EQ(random.nextDouble(), 0.25);
    EXPECT_DOUBLE_EQ(random.nextDouble(), 0.75);
    EXPECT_DOUBLE_EQ(random.nextDouble(), 0.75);
    EXPECT_EQ(random.nextUInt(), 7u);
    EXPECT_EQ(random.nextUInt(), 7u);
    // The repeated read counts too, so two scripted values give three taken.
    EXPECT_EQ(random.doublesTaken(), 3);
    random.pushDouble(2.0); // clamped below 1
    EXPECT_LT(random.nextDouble(), 1.0);
    EXPECT_DOUBLE_EQ(FakeRandom().nextDouble(), 0.0);
}

TEST(RandomSource, DerivedRangesStayInBounds)
{
    FakeRandom random({0.0, 0.5, 0.9999999999, 0.5});
    EXPECT_DOUBLE_EQ(random.uniform(10.0, 20.0), 10.0);
    EXPECT_DOUBLE_EQ(random.uniform(10.0, 20.0), 15.0);
    // 0.9999999999 times 4 is 3.9999999996, which must round down to 3.
    EXPECT_EQ(random.bounded(4), 3u);
    EXPECT_EQ(random.bounded(0), 0u);

    for (int i = 0; i < 1000; ++i) {
        const double value = systemRandom().nextDouble();
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
        ASSERT_LT(systemRandom().bounded(3), 3u);
    }
}

} // namespace
} // namespace tavrin
