/*
 * Covers the instant type: reading ISO 8601 text, writing it in UTC or a given zone, ordering,
 * arithmetic and conversion to and from QDateTime. Nearly all expectations are built from one
 * reference moment plus a few microseconds, so that the text and the number can be checked against
 * each other. Several cases lie just before the epoch, where rounding toward zero would give a
 * wrong second or millisecond.
 */
#include "core/time/instant.h"

#include "support/case_name.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Instant and
// outside the unnamed one below. Failures then show both the text and the raw count.
void PrintTo(const Instant &instant, std::ostream *out)
{
    *out << instant.toIsoString().toStdString() << " (" << instant.micros() << " us)";
}

namespace {

// 2024-01-02T03:04:05Z
constexpr qint64 kJan2Micros = Q_INT64_C(1704164645) * 1000000;

// An empty `expected` means that parse must refuse the text.
struct ParseCase {
    const char *name;
    QString text;
    std::optional<Instant> expected;
};

class InstantParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(InstantParse, MatchesExpected)
{
    EXPECT_EQ(Instant::parse(GetParam().text), GetParam().expected)
        << GetParam().text.toStdString();
}

// Offsets are subtracted to reach UTC: 09:34:05+06:30 is 03:04:05, and 22:04:05.5-05:00 lands on
// the next day. Text without a zone counts as UTC here. Digits past the sixth are cut off, not
// rounded, so .123456789 gives 123456 and not 123457. Missing seconds count as zero, hence
// 5,000,000 less than the reference. The refused rows show that parts out of range are not carried
// over: hour 24 is an error, not the next midnight.
INSTANTIATE_TEST_SUITE_P(
    Iso8601, InstantParse,
    ::testing::Values(
        ParseCase{"utc_micros", u"2024-01-02T03:04:05.123456Z"_s,
                  Instant::fromMicros(kJan2Micros + 123456)},
        ParseCase{"utc_no_fraction", u"2024-01-02T03:04:05Z"_s, Instant::fromMicros(kJan2Micros)},
        ParseCase{"lowercase_zone", u"2024-01-02t03:04:05z"_s, Instant::fromMicros(kJan2Micros)},
        ParseCase{"one_fraction_digit", u"2024-01-02T03:04:05.1Z"_s,
                  Instant::fromMicros(kJan2Micros + 100000)},
        ParseCase{"three_fraction_digits", u"2024-01-02T03:04:05.120Z"_s,
                  Instant::fromMicros(kJan2Micros + 120000)},
        ParseCase{"nine_fraction_digits_truncated", u"2024-01-02T03:04:05.123456789Z"_s,
                  Instant::fromMicros(kJan2Micros + 123456)},
        ParseCase{"space_separator_no_zone", u"2024-01-02 03:04:05"_s,
                  Instant::fromMicros(kJan2Micros)},
        ParseCase{"no_zone_is_utc", u"2024-01-02T03:04:05.000001"_s,
                  Instant::fromMicros(kJan2Micros + 1)},
        ParseCase{"no_seconds", u"2024-01-02T03:04Z"_s, Instant::fromMicros(kJan2Micros - 5000000)},
        ParseCase{"offset_colon", u"2024-01-02T09:34:05+06:30"_s, Instant::fromMicros(kJan2Micros)},
        ParseCase{"offset_compact", u"2024-01-02T09:34:05+0630"_s,
                  Instant::fromMicros(kJan2Micros)},
        ParseCase{"offset_hours_only", u"2024-01-02T09:04:05+06"_s,
                  Instant::fromMicros(kJan2Micros)},
        ParseCase{"negative_offset_crosses_day", u"2024-01-01T22:04:05.5-05:00"_s,
                  Instant::fromMicros(kJan2Micros + 500000)},
        ParseCase{"zero_offset", u"2024-01-02T03:04:05+00:00"_s, Instant::fromMicros(kJan2Micros)},
        ParseCase{"leap_day", u"2024-02-29T00:00:00Z"_s, Instant::fromSecs(1709164800)},
        ParseCase{"before_epoch", u"1969-12-31T23:59:59.999999Z"_s, Instant::fromMicros(-1)},
        ParseCase{"epoch", u"1970-01-01T00:00:00Z"_s, Instant::fromMicros(0)},
        ParseCase{"date_only", u"2024-01-02"_s, std::nullopt},
        ParseCase{"not_a_date", u"yesterday"_s, std::nullopt},
        ParseCase{"empty", QString(), std::nullopt},
        ParseCase{"invalid_month", u"2024-13-02T03:04:05Z"_s, std::nullopt},
        ParseCase{"invalid_day", u"2023-02-29T03:04:05Z"_s, std::nullopt},
        ParseCase{"invalid_hour", u"2024-01-02T24:00:00Z"_s, std::nullopt},
        ParseCase{"invalid_minute", u"2024-01-02T03:60:00Z"_s, std::nullopt},
        ParseCase{"empty_fraction", u"2024-01-02T03:04:05.Z"_s, std::nullopt},
        ParseCase{"bad_offset", u"2024-01-02T03:04:05+6:30"_s, std::nullopt},
        ParseCase{"offset_minutes_out_of_range", u"2024-01-02T03:04:05+06:75"_s, std::nullopt},
        ParseCase{"trailing_text", u"2024-01-02T03:04:05Z trailing"_s, std::nullopt},
        ParseCase{"short_year", u"24-01-02T03:04:05Z"_s, std::nullopt}),
    test::CaseName{});

TEST(Instant, OrdersAtMicrosecondResolution)
{
    // Two changes within one millisecond must still order.
    const auto first = Instant::parse(u"2024-01-02T03:04:05.123456Z");
    const auto second = Instant::parse(u"2024-01-02T03:04:05.123457Z");
    // Reading an empty optional below would be undefined behaviour, so the test has to stop here
    // if either text fails to parse.
    ASSERT_TRUE(first && second);
    EXPECT_LT(*first, *second);
    EXPECT_NE(*first, *second);
    // Both fall in millisecond 123 of the second, so a comparison by millis() would call them
    // equal.
    EXPECT_EQ(first->millis(), second->millis());
    EXPECT_EQ(*second - *first, 1us);
    EXPECT_EQ(*first + 1us, *second);
    EXPECT_EQ(Instant::parse(u"2024-01-02T09:34:05.123456+06:30"), first);
}

TEST(Instant, FormatsUtcWithSixFractionDigits)
{
    // 120 microseconds must be padded to .000120; without the leading zeros it would read as .120,
    // a thousand times as much.
    EXPECT_EQ(Instant::fromMicros(kJan2Micros + 120).toIsoString(),
              u"2024-01-02T03:04:05.000120Z"_s);
    EXPECT_EQ(Instant::fromMicros(-1).toIsoString(), u"1969-12-31T23:59:59.999999Z"_s);
    EXPECT_EQ(Instant().toIsoString(), u"1970-01-01T00:00:00.000000Z"_s);
}

TEST(Instant, FormatsInAZoneWithItsOffset)
{
    const Instant instant = Instant::fromMicros(kJan2Micros + 123456);
    EXPECT_EQ(instant.toIsoString(QTimeZone("Asia/Yangon")), u"2024-01-02T09:34:05.123456+06:30"_s);
    // Five hours back from 03:04:05 crosses midnight, so the date changes along with the time.
    EXPECT_EQ(instant.toIsoString(QTimeZone("America/New_York")),
              u"2024-01-01T22:04:05.123456-05:00"_s);
    // With a zone passed in, even UTC is written as +00:00; the overload without one writes Z.
    EXPECT_EQ(instant.toIsoString(QTimeZone::utc()), u"2024-01-02T03:04:05.123456+00:00"_s);
    // Summer time moves the offset.
    EXPECT_EQ(Instant::fromSecs(1719802800).toIsoString(QTimeZone("America/New_York")),
              u"2024-06-30T23:00:00.000000-04:00"_s);
}

TEST(Instant, RoundTripsThroughText)
{
    // The values are the reference plus 1 us, a day and 1 us before the epoch, and the last
    // microsecond of 2099. Each uses the sixth fraction digit, so any loss of precision shows up.
    const QTimeZone yangon("Asia/Yangon");
    for (const qint64 micros :
         {kJan2Micros + 1, Q_INT64_C(-86400000001), Q_INT64_C(4102444799999999)}) {
        const Instant instant = Instant::fromMicros(micros);
        EXPECT_EQ(Instant::parse(instant.toIsoString()), instant);
        // parse takes text without a zone as UTC, so this comes back unchanged only because the
        // offset is written with the time. The local form below needs the same on a machine that
        // is not set to UTC.
        EXPECT_EQ(Instant::parse(instant.toIsoString(yangon)), instant);
        EXPECT_EQ(Instant::parse(instant.toLocalIsoString()), instant);
    }
}

TEST(Instant, TextWithoutZoneCanBeReadInAGivenZone)
{
    const QTimeZone yangon("Asia/Yangon");
    // 09:34:05 in Yangon, less 6 h 30 min, is the reference time 03:04:05.
    EXPECT_EQ(Instant::parse(u"2024-01-02 09:34:05.000007", yangon),
              Instant::fromMicros(kJan2Micros + 7));
    // An explicit zone in the text wins over the given one.
    EXPECT_EQ(Instant::parse(u"2024-01-02T03:04:05Z", yangon), Instant::fromMicros(kJan2Micros));
    // Daylight saving is applied from the zone's rules.
    EXPECT_EQ(Instant::parse(u"2024-07-01 12:00:00", QTimeZone("America/New_York")),
              Instant::parse(u"2024-07-01T16:00:00Z"));
}

TEST(Instant, ConvertsToAndFromQDateTime)
{
    const Instant instant = Instant::fromMicros(kJan2Micros + 123456);
    const QDateTime dateTime = instant.toDateTime();
    EXPECT_EQ(dateTime, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 123), QTimeZone::utc()));
    // QDateTime holds milliseconds, so the trip there and back turns 123456 us into 123000.
    EXPECT_EQ(Instant::fromDateTime(dateTime), Instant::fromMicros(kJan2Micros + 123000));
    // Before the epoch the dropped microseconds round toward the past, not toward zero.
    EXPECT_EQ(Instant::fromMicros(-1).toDateTime().toMSecsSinceEpoch(), -1);
    const QDateTime yangon(QDate(2024, 1, 2), QTime(9, 34, 5), QTimeZone("Asia/Yangon"));
    // The date-time's own zone is taken into account; its clock reading is not simply taken as
    // UTC.
    EXPECT_EQ(Instant::fromDateTime(yangon), Instant::fromMicros(kJan2Micros));
    // A default-constructed QDateTime is invalid and must give no instant, rather than the epoch.
    EXPECT_EQ(Instant::fromDateTime(QDateTime()), std::nullopt);
}

} // namespace
} // namespace tavrin
