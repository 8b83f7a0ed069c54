/*
 * Checks the text a token balance label shows, the share of a quota that counts as used, and the
 * lookup of one provider's quota line. Each table row feeds the same numbers to the label and to
 * usedTokenShare, so text and share are checked side by side. The lookup runs on a response built
 * by hand.
 */
#include "shared/controls/balance_amount_label.h"

#include "features/ai_settings/domain/behaviours/bot_behavior_records.h"
#include "shared/states/infinity_loop_view.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct BalanceCase {
    const char *name;
    std::optional<qint64> quota;
    qint64 used;
    std::optional<qint64> remaining;
    const char16_t *shown;
    double share;
};

class BalanceAmountTest : public ::testing::TestWithParam<BalanceCase> {};

// What the balance card reads and how full its bar is.
TEST_P(BalanceAmountTest, ReadsTheRemainingTokensAndTheUsedShare)
{
    const BalanceCase &c = GetParam();
    // The label gets quota and remaining but not `used`; only the share below depends on that.
    const BalanceAmountLabel label(c.quota, c.remaining, {});
    EXPECT_EQ(label.text(), QString::fromUtf16(c.shown));
    EXPECT_DOUBLE_EQ(usedTokenShare(c.quota, c.used), c.share);
    // No quota: the looping infinity stands before "Unlimited".
    EXPECT_EQ(label.findChild<InfinityLoopView *>() != nullptr, !c.quota.has_value());
}

// 1999 left reads 1.9K, so thousands are cut and not rounded up to 2K. 250 used of 100 is held at
// 1, and a quota of 0 gives 0 instead of a division by zero. With no remaining value the quota
// itself is shown, 3000 as 3K.
INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceAmountTest,
    ::testing::Values(BalanceCase{"no_limit", std::nullopt, 500, std::nullopt, u"Unlimited", 1},
                      BalanceCase{"compact_truncates", 5000, 3001, 1999, u"1.9K Tk", 3001.0 / 5000},
                      BalanceCase{"whole_thousands", 5000, 3000, 2000, u"2K Tk", 0.6},
                      BalanceCase{"under_a_thousand", 1000, 1, 999, u"999 Tk", 0.001},
                      BalanceCase{"zero_quota_is_empty", 0, 40, std::nullopt, u"0 Tk", 0},
                      BalanceCase{"over_quota_is_full", 100, 250, 0, u"0 Tk", 1},
                      BalanceCase{"no_remaining_shows_quota", 3000, 0, std::nullopt, u"3K Tk", 0}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(BalanceQuotaLine, TheFirstLineOfTheProviderOrNone)
{
    BotBehaviorResponse response;
    response.providers = {BotBehaviorProvider{u"gemini"_s, u"g"_s, 10, 1, 9},
                          BotBehaviorProvider{u"chatgpt"_s, u"a"_s, 20, 2, 18},
                          BotBehaviorProvider{u"chatgpt"_s, u"b"_s, 30, 3, 27}};
    // Two lines match chatgpt, so the order of the list decides: model a comes first.
    const std::optional<BotBehaviorProvider> line = response.quotaLineFor(u"chatgpt"_s);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->model, u"a"_s);
    EXPECT_FALSE(response.quotaLineFor(u"claude"_s).has_value());
}

} // namespace
} // namespace tavrin
