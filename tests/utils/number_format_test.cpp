/*
 * Compares the texts that three formatters give for file sizes, token amounts and prices with
 * fixed expected strings. Each formatter has a case struct, a parameterised suite with one
 * comparing test body, and a table of cases handed to that suite; adding a row is enough to add a
 * case. The optional-returning variant of the size formatter is checked by a plain test, as its
 * results are not just strings.
 */
#include "utils/numbers/price_formatter.h"
#include "utils/numbers/token_amount_formatter.h"
#include "utils/numbers/util_file_size_formatter.h"

#include "support/case_name.h"
#include "utils/utils_test_printers.h"

#include <gtest/gtest.h>

#include <QString>

#include <limits>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Case names stay unique within a table and keep to letters, digits and underscores, as GoogleTest
// demands of the names of parameterised tests.
struct FileSizeCase {
    const char *name;
    qint64 bytes;
    QString expected;
};

class FileSizeFormat : public ::testing::TestWithParam<FileSizeCase> {};

TEST_P(FileSizeFormat, MatchesExpected)
{
    EXPECT_EQ(UtilFileSizeFormatter::format(GetParam().bytes), GetParam().expected);
}

// Units step by 1024, and the unit is picked before rounding to one decimal: 1048575 bytes is
// still below a megabyte, so it divides to 1023.999 and shows as "1024.0 KB". 5472880 bytes is
// 5.219 MB, shown as 5.2. Gigabytes are the largest unit, so 2^40 bytes stay "1024.0 GB".
INSTANTIATE_TEST_SUITE_P(
    Sizes, FileSizeFormat,
    ::testing::Values(FileSizeCase{"zero", 0, u"0 B"_s}, FileSizeCase{"negative", -5, u"0 B"_s},
                      FileSizeCase{"one_byte", 1, u"1 B"_s},
                      FileSizeCase{"below_kilobyte", 1023, u"1023 B"_s},
                      FileSizeCase{"one_kilobyte", 1024, u"1.0 KB"_s},
                      FileSizeCase{"one_and_a_half_kilobytes", 1536, u"1.5 KB"_s},
                      FileSizeCase{"rounds_up_to_next_unit_text", 1048575, u"1024.0 KB"_s},
                      FileSizeCase{"one_megabyte", 1048576, u"1.0 MB"_s},
                      FileSizeCase{"megabytes_rounded", 5 * 1048576 + 230000, u"5.2 MB"_s},
                      FileSizeCase{"one_gigabyte", 1073741824, u"1.0 GB"_s},
                      FileSizeCase{"terabyte_in_gigabytes", 1099511627776, u"1024.0 GB"_s}),
    tavrin::test::CaseName{});

// Where format() turns zero and negative sizes into "0 B", this variant gives no text, so a caller
// can tell that there is no size to show.
TEST(FileSizeFormatOrNull, NoneForMissingZeroOrNegative)
{
    EXPECT_EQ(UtilFileSizeFormatter::formatOrNull(std::nullopt), std::nullopt);
    EXPECT_EQ(UtilFileSizeFormatter::formatOrNull(0), std::nullopt);
    EXPECT_EQ(UtilFileSizeFormatter::formatOrNull(-1), std::nullopt);
    EXPECT_EQ(UtilFileSizeFormatter::formatOrNull(2048), u"2.0 KB"_s);
}

struct TokenCase {
    const char *name;
    qint64 value;
    QString expected;
};

class TokenAmountCompact : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenAmountCompact, MatchesExpected)
{
    EXPECT_EQ(TokenAmountFormatter::compact(GetParam().value), GetParam().expected);
}

// Units step by 1000 and the tenth is cut, not rounded: 999999 gives 999.9K, which also keeps it
// from reading as 1000K. A tenth of zero is dropped, so -1050 becomes -1K. The smallest qint64 has
// no positive counterpart in that type, so this row fails if the formatter simply negates the
// value.
INSTANTIATE_TEST_SUITE_P(
    Counts, TokenAmountCompact,
    ::testing::Values(TokenCase{"zero", 0, u"0"_s}, TokenCase{"below_thousand", 999, u"999"_s},
                      TokenCase{"negative_below_thousand", -999, u"-999"_s},
                      TokenCase{"thousand", 1000, u"1K"_s},
                      TokenCase{"one_and_a_half_thousand", 1500, u"1.5K"_s},
                      TokenCase{"truncated_not_rounded", 999999, u"999.9K"_s},
                      TokenCase{"millions", 1234567, u"1.2M"_s},
                      TokenCase{"negative_thousands", -1500, u"-1.5K"_s},
                      TokenCase{"negative_drops_zero_tenth", -1050, u"-1K"_s},
                      TokenCase{"no_unit_above_million", 2000000000, u"2000M"_s},
                      TokenCase{"most_negative", std::numeric_limits<qint64>::min(),
                                u"-9223372036854.7M"_s}),
    tavrin::test::CaseName{});

struct PriceCase {
    const char *name;
    QString code;
    double amount;
    QString expected;
};

class PriceFormat : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PriceFormat, MatchesExpected)
{
    EXPECT_EQ(PriceFormatter::format(GetParam().code, GetParam().amount), GetParam().expected);
}

// Codes match in either case. Kyat amounts lose their fraction towards zero, so -1500.99 gives
// -1,500. The other currencies round to two decimals, which are left out when both are zero:
// 999.999 rounds to 1000.00 and shows as 1,000. 0.125 is exact in binary, hence a true tie, and
// must go up to 0.13. -0.5 checks that the sign survives a whole part of zero.
INSTANTIATE_TEST_SUITE_P(
    Amounts, PriceFormat,
    ::testing::Values(PriceCase{"kyat_lower_case_code_truncated", u"mmk"_s, 1234567.89,
                                u"1,234,567 Ks"_s},
                      PriceCase{"kyat_negative", u"MMK"_s, -1500.99, u"-1,500 Ks"_s},
                      PriceCase{"dollars_with_cents", u"USD"_s, 1234.5, u"1,234.50 USD"_s},
                      PriceCase{"dollars_whole", u"USD"_s, 1234, u"1,234 USD"_s},
                      PriceCase{"negative_half", u"USD"_s, -0.5, u"-0.50 USD"_s},
                      PriceCase{"cents_round_half_away", u"usd"_s, 0.125, u"0.13 USD"_s},
                      PriceCase{"rounding_carries_into_whole", u"EUR"_s, 999.999, u"1,000 EUR"_s},
                      PriceCase{"three_digits_ungrouped", u"THB"_s, 999, u"999 THB"_s},
                      PriceCase{"exact_group_of_three", u"USD"_s, 123456789, u"123,456,789 USD"_s}),
    tavrin::test::CaseName{});

} // namespace
} // namespace tavrin
