/*
 * Pins down the exact texts of the date, relative-time and duration formatters and the results of
 * the clock-duration parser. Most tests are tables: a row struct holds a case name, the input and
 * the expected values, one parameterized body checks a row, and the instantiation below it lists
 * the rows. Where a result depends on the present moment or on a zone, the test passes both in, so
 * the machine's own clock and zone do not matter. Many cases start from the single moment
 * kEvening, picked so that its calendar day differs between zones.
 */
#include "utils/datetime/date_pattern.h"
#include "utils/datetime/date_time_parser.h"
#include "utils/datetime/util_date_time_parser.h"

#include "support/case_name.h"
#include "utils/utils_test_printers.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// Builds a UTC moment from ISO text without a zone. Such text is parsed as local time; setTimeZone
// then keeps the date and clock fields and changes only the zone, so 19:04:09 stays 19:04:09. A
// conversion with toTimeZone would shift it by the machine's offset.
QDateTime utc(const QString &iso)
{
    QDateTime moment = QDateTime::fromString(iso, Qt::ISODate);
    moment.setTimeZone(QTimeZone::utc());
    return moment;
}

// Tuesday 2024-03-05 19:04:09 UTC: Wednesday 01:34 in a +06:30 zone, 14:04 in New York.
const QDateTime kEvening = utc(u"2024-03-05T19:04:09"_s);

using LocalFormat = QString (*)(const QDateTime &, const QTimeZone &);

// One formatter, one moment and the text expected in each of three zones. The formatters share a
// signature, so a row can hold a plain function pointer.
struct LocalFormatCase {
    const char *name;
    LocalFormat format;
    QDateTime moment;
    QString inUtc;
    QString inPlusSixThirty;
    QString inNewYork;
};

class LocalDateFormats : public ::testing::TestWithParam<LocalFormatCase> {};

TEST_P(LocalDateFormats, ConvertToTheLocalZoneFirst)
{
    const auto &row = GetParam();
    EXPECT_EQ(row.format(row.moment, QTimeZone::utc()), row.inUtc);
    EXPECT_EQ(row.format(row.moment, QTimeZone("Asia/Yangon")), row.inPlusSixThirty);
    // The same offset without a zone name, 6 * 3600 + 1800 = 23400 seconds, must give the same
    // text as the named zone.
    EXPECT_EQ(row.format(row.moment, QTimeZone(6 * 3600 + 1800)), row.inPlusSixThirty);
    EXPECT_EQ(row.format(row.moment, QTimeZone("America/New_York")), row.inNewYork);
}

// Most rows use kEvening, where +06:30 moves 19:04 to 01:34 the next day and so changes day and
// weekday too. New York is five hours behind UTC in the winter rows and four in the July one,
// where 12:30 becomes 08:30 AM. The last rows cover the 12-hour clock, with 00:05 as 12:05 AM and
// 12:30 as 12:30 PM, and a change of year: 18:00 on 31 December is 00:30 on 1 January at +06:30.
INSTANTIATE_TEST_SUITE_P(
    Patterns, LocalDateFormats,
    ::testing::Values(
        LocalFormatCase{"event_reminder", &UtilDateTimeParser::formatEventReminderTime, kEvening,
                        u"Mar 5 at 19:04"_s, u"Mar 6 at 01:34"_s, u"Mar 5 at 14:04"_s},
        LocalFormatCase{"date_with_am_pm", &UtilDateTimeParser::formatDateWithAmPm, kEvening,
                        u"05 Mar 2024 07:04 PM"_s, u"06 Mar 2024 01:34 AM"_s,
                        u"05 Mar 2024 02:04 PM"_s},
        LocalFormatCase{"date_short", &UtilDateTimeParser::formatDateShort, kEvening,
                        u"05 Mar 2024"_s, u"06 Mar 2024"_s, u"05 Mar 2024"_s},
        LocalFormatCase{"date_two_spaces", &UtilDateTimeParser::formatDate, kEvening,
                        u"05 Mar 2024  19:04"_s, u"06 Mar 2024  01:34"_s, u"05 Mar 2024  14:04"_s},
        LocalFormatCase{"clock_am_pm", &UtilDateTimeParser::formatClockTimeAmPm, kEvening,
                        u"7:04 PM"_s, u"1:34 AM"_s, u"2:04 PM"_s},
        LocalFormatCase{"clock_24", &UtilDateTimeParser::formatClockTime24, kEvening, u"19:04"_s,
                        u"01:34"_s, u"14:04"_s},
        LocalFormatCase{"date_bullet_am_pm", &UtilDateTimeParser::formatDateBulletAmPm, kEvening,
                        u"5 Mar 2024 • 7:04 PM"_s, u"6 Mar 2024 • 1:34 AM"_s,
                        u"5 Mar 2024 • 2:04 PM"_s},
        LocalFormatCase{"date_long", &UtilDateTimeParser::formatDateLong, kEvening,
                        u"5 March 2024"_s, u"6 March 2024"_s, u"5 March 2024"_s},
        LocalFormatCase{"month_day_year", &UtilDateTimeParser::formatMonthDayYear, kEvening,
                        u"Mar 5, 2024"_s, u"Mar 6, 2024"_s, u"Mar 5, 2024"_s},
        LocalFormatCase{"date_dot_am_pm", &UtilDateTimeParser::formatDateDotAmPm, kEvening,
                        u"Mar 5, 2024 · 7:04 PM"_s, u"Mar 6, 2024 · 1:34 AM"_s,
                        u"Mar 5, 2024 · 2:04 PM"_s},
        LocalFormatCase{"date_short_am_pm", &UtilDateTimeParser::formatDateShortAmPm, kEvening,
                        u"5 Mar 2024 7:04 PM"_s, u"6 Mar 2024 1:34 AM"_s, u"5 Mar 2024 2:04 PM"_s},
        LocalFormatCase{"day_short_month", &UtilDateTimeParser::formatDayShortMonth, kEvening,
                        u"5 Mar"_s, u"6 Mar"_s, u"5 Mar"_s},
        LocalFormatCase{"month_short_year", &UtilDateTimeParser::formatMonthShortYear, kEvening,
                        u"Mar 2024"_s, u"Mar 2024"_s, u"Mar 2024"_s},
        LocalFormatCase{"month_year", &UtilDateTimeParser::formatMonthYear, kEvening,
                        u"March 2024"_s, u"March 2024"_s, u"March 2024"_s},
        LocalFormatCase{"weekday_day_month", &UtilDateTimeParser::formatWeekdayDayMonth, kEvening,
                        u"Tuesday 5 March"_s, u"Wednesday 6 March"_s, u"Tuesday 5 March"_s},
        LocalFormatCase{"weekday_short", &UtilDateTimeParser::formatWeekdayShort, kEvening,
                        u"Tue"_s, u"Wed"_s, u"Tue"_s},
        LocalFormatCase{"weekday_short_day", &UtilDateTimeParser::formatWeekdayShortDay, kEvening,
                        u"Tue 5"_s, u"Wed 6"_s, u"Tue 5"_s},
        LocalFormatCase{"draft_timestamp", &UtilDateTimeParser::formatDraftTimestamp, kEvening,
                        u"19:04 | 5 March 2024"_s, u"01:34 | 6 March 2024"_s,
                        u"14:04 | 5 March 2024"_s},
        LocalFormatCase{"date_bar_time", &UtilDateTimeParser::formatDateBarTime, kEvening,
                        u"5 Mar 2024 | 19:04"_s, u"6 Mar 2024 | 01:34"_s, u"5 Mar 2024 | 14:04"_s},
        LocalFormatCase{"midnight_is_twelve_am", &UtilDateTimeParser::formatClockTimeAmPm,
                        utc(u"2024-01-01T00:05:00"_s), u"12:05 AM"_s, u"6:35 AM"_s, u"7:05 PM"_s},
        LocalFormatCase{"noon_is_twelve_pm", &UtilDateTimeParser::formatDateWithAmPm,
                        utc(u"2024-07-01T12:30:00"_s), u"01 Jul 2024 12:30 PM"_s,
                        u"01 Jul 2024 07:00 PM"_s, u"01 Jul 2024 08:30 AM"_s},
        LocalFormatCase{"new_year_crossing", &UtilDateTimeParser::formatDateLong,
                        utc(u"2023-12-31T18:00:00"_s), u"31 December 2023"_s, u"1 January 2024"_s,
                        u"31 December 2023"_s}),
    tavrin::test::CaseName{});

TEST(ApiDateFormats, UnconvertedFormsKeepTheMomentsOwnFields)
{
    // This is kEvening plus 250 ms, written with a +06:30 offset: 01:34 on 6 March less 6:30 is
    // 19:04 on 5 March in UTC.
    const QDateTime yangonMorning(QDate(2024, 3, 6), QTime(1, 34, 9, 250),
                                  QTimeZone(6 * 3600 + 1800));
    // The first two forms print the moment's own fields and drop the offset; the next two convert
    // to UTC first, which moves the date back a day.
    EXPECT_EQ(UtilDateTimeParser::formatDateOnlyForApi(yangonMorning), u"2024-03-06"_s);
    EXPECT_EQ(UtilDateTimeParser::formatForApi(yangonMorning), u"2024-03-06 01:34:09"_s);
    EXPECT_EQ(UtilDateTimeParser::formatForApiAsUtc(yangonMorning), u"2024-03-05 19:04:09"_s);
    EXPECT_EQ(UtilDateTimeParser::formatForApiUtc(yangonMorning), u"2024-03-05T19:04:09.250Z"_s);
    // The milliseconds are written with three digits even when they are zero.
    EXPECT_EQ(UtilDateTimeParser::formatForApiUtc(kEvening), u"2024-03-05T19:04:09.000Z"_s);
}

TEST(DatePattern, QuotesAndUnknownLetters)
{
    // Text in single quotes is copied as it stands, and a doubled quote gives one quote, both
    // inside quoted text and outside it.
    EXPECT_EQ(formatDatePattern(kEvening, u"'Day' d 'o''clock' ''"), u"Day 5 o'clock '"_s);
    // Single letters give numbers without a leading zero, so minute 4 is "4", and "yy" keeps the
    // last two digits of the year.
    EXPECT_EQ(formatDatePattern(kEvening, u"yy/M/d H:m:s"), u"24/3/5 19:4:9"_s);
    // A letter that is no pattern field is copied to the output unchanged.
    EXPECT_EQ(formatDatePattern(kEvening, u"Q-yyyy"), u"Q-2024"_s);
}

// `text` is a timestamp as a string; the test reads it against kEvening as the present moment,
// once in each of two zones.
struct ChatTimestampCase {
    const char *name;
    QString text;
    QString inUtc;
    QString inPlusSixThirty;
};

class FormatChatTimestamp : public ::testing::TestWithParam<ChatTimestampCase> {};

TEST_P(FormatChatTimestamp, TimeTodayElseMonthAndDay)
{
    const auto &row = GetParam();
    EXPECT_EQ(UtilDateTimeParser::formatChatTimestamp(row.text, kEvening, QTimeZone::utc()),
              row.inUtc);
    EXPECT_EQ(UtilDateTimeParser::formatChatTimestamp(row.text, kEvening, QTimeZone("Asia/Yangon")),
              row.inPlusSixThirty);
}

// "Today" is judged in the viewer's zone, where kEvening is 5 March in UTC but already 6 March at
// +06:30. So 18:00Z, which is 00:30 on the 6th there, shows a time in both zones, while 17:00Z,
// which is 23:30 on the 5th, shows a date in the second. Text without a zone is taken as local:
// 23:50 is not converted, and it shows as a time in UTC although it lies after the present moment.
// Text that cannot be parsed comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormatChatTimestamp,
    ::testing::Values(
        ChatTimestampCase{"unparsable", u"yesterday"_s, u"yesterday"_s, u"yesterday"_s},
        ChatTimestampCase{"earlier_today_everywhere", u"2024-03-05T18:00:00Z"_s, u"6:00 PM"_s,
                          u"12:30 AM"_s},
        ChatTimestampCase{"today_in_utc_only", u"2024-03-05T17:00:00.123456Z"_s, u"5:00 PM"_s,
                          u"Mar 5"_s},
        ChatTimestampCase{"yesterday", u"2024-03-04T10:00:00+00:00"_s, u"Mar 4"_s, u"Mar 4"_s},
        ChatTimestampCase{"without_zone_is_local", u"2024-03-05 23:50:00"_s, u"11:50 PM"_s,
                          u"Mar 5"_s}),
    tavrin::test::CaseName{});

TEST(FormatGmtOffset, WholeHoursAndMinutesOnlyWhenNeeded)
{
    EXPECT_EQ(UtilDateTimeParser::formatGmtOffset(6h + 30min), u"GMT+6:30"_s);
    EXPECT_EQ(UtilDateTimeParser::formatGmtOffset(7h), u"GMT+7"_s);
    // The sign is written once, before the hours, and the minutes follow without one.
    EXPECT_EQ(UtilDateTimeParser::formatGmtOffset(-(3h + 30min)), u"GMT-3:30"_s);
    // A zero offset still gets a plus sign.
    EXPECT_EQ(UtilDateTimeParser::formatGmtOffset(0s), u"GMT+0"_s);
    // The hour part of this offset is 0 and has no sign, so the minus must come from the whole
    // offset.
    EXPECT_EQ(UtilDateTimeParser::formatGmtOffset(-30min), u"GMT-0:30"_s);
    EXPECT_EQ(UtilDateTimeParser::formatGmtOffset(5h + 45min), u"GMT+5:45"_s);
}

// The same elapsed time in the two wordings, the longer one of timeAgo and the shorter one of
// lastSeenAgo.
struct AgoCase {
    const char *name;
    std::chrono::seconds elapsed;
    QString timeAgo;
    QString lastSeen;
};

class RelativeTimes : public ::testing::TestWithParam<AgoCase> {};

TEST_P(RelativeTimes, ByElapsedTime)
{
    // Subtracting puts the moment before the present one; the row with -90 s lands 90 s after it,
    // and both functions call that just now.
    const QDateTime moment = kEvening.addSecs(-GetParam().elapsed.count());
    EXPECT_EQ(timeAgo(moment, kEvening, QTimeZone::utc()), GetParam().timeAgo);
    EXPECT_EQ(lastSeenAgo(moment, kEvening), GetParam().lastSeen);
}

// The rows sit on both sides of each change of unit. Units are cut off, not rounded: 59 min 59 s
// is still 59 minutes, and 6 days 23 hours still 6 days. From seven days on timeAgo gives a date,
// 27 February for 5 March less 7 days in a leap year, while lastSeenAgo goes on counting days.
INSTANTIATE_TEST_SUITE_P(
    Elapsed, RelativeTimes,
    ::testing::Values(AgoCase{"in_the_future", -90s, u"Just now"_s, u"just now"_s},
                      AgoCase{"fifty_nine_seconds", 59s, u"Just now"_s, u"just now"_s},
                      AgoCase{"one_minute", 60s, u"1 min ago"_s, u"1m ago"_s},
                      AgoCase{"fifty_nine_minutes", 59min + 59s, u"59 min ago"_s, u"59m ago"_s},
                      AgoCase{"one_hour", 1h, u"1 hour ago"_s, u"1h ago"_s},
                      AgoCase{"two_hours", 2h, u"2 hours ago"_s, u"2h ago"_s},
                      AgoCase{"one_day", 24h, u"1 day ago"_s, u"1 day ago"_s},
                      AgoCase{"six_days", 6 * 24h + 23h, u"6 days ago"_s, u"6 days ago"_s},
                      AgoCase{"seven_days", 7 * 24h, u"27 Feb 2024"_s, u"7 days ago"_s},
                      AgoCase{"thirty_days", 30 * 24h, u"04 Feb 2024"_s, u"30 days ago"_s}),
    tavrin::test::CaseName{});

TEST(FormatMessageTimestamp, RelativeWithinADayThenFullDate)
{
    EXPECT_EQ(formatMessageTimestamp(kEvening.addSecs(-23 * 3600), kEvening, QTimeZone::utc()),
              u"23 hours ago"_s);
    // At exactly 24 hours the full date takes over, converted to the given zone: 19:04 UTC on 4
    // March is 01:34 AM on the 5th.
    EXPECT_EQ(
        formatMessageTimestamp(kEvening.addSecs(-24 * 3600), kEvening, QTimeZone("Asia/Yangon")),
        u"05 Mar 2024 01:34 AM"_s);
}

struct ClockDurationCase {
    const char *name;
    QString text;
    std::chrono::seconds expected;
};

class ParseClockDuration : public ::testing::TestWithParam<ClockDurationCase> {};

TEST_P(ParseClockDuration, MatchesExpected)
{
    EXPECT_EQ(parseClockDuration(GetParam().text), GetParam().expected);
}

// Two or three parts separated by colons are accepted, with spaces around them. Parts are not
// limited to 59: "1:75" is 60 + 75 = 135 seconds, or 2 min 15 s. Other input gives zero rather
// than an error, so a caller cannot tell it from a real zero length.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseClockDuration,
    ::testing::Values(ClockDurationCase{"minutes_seconds", u"12:05"_s, 12min + 5s},
                      ClockDurationCase{"hours_minutes_seconds", u"1:02:03"_s, 1h + 2min + 3s},
                      ClockDurationCase{"no_range_check", u"1:75"_s, 2min + 15s},
                      ClockDurationCase{"spaces_around_parts", u" 2 : 03 "_s, 2min + 3s},
                      ClockDurationCase{"single_number", u"5"_s, 0s},
                      ClockDurationCase{"four_parts", u"1:2:3:4"_s, 0s},
                      ClockDurationCase{"not_a_number", u"a:10"_s, 0s},
                      ClockDurationCase{"empty_part", u"1:"_s, 0s},
                      ClockDurationCase{"blank", u"   "_s, 0s}),
    tavrin::test::CaseName{});

TEST(FormatDurations, MinutesAreNotWrappedIntoHours)
{
    EXPECT_EQ(formatMsDuration(3min + 7s), u"03:07"_s);
    // This format has no hour field, so the minutes run on past 59.
    EXPECT_EQ(formatMsDuration(75min + 3s), u"75:03"_s);
    EXPECT_EQ(formatMsDuration(0ms), u"00:00"_s);
    // Part seconds are dropped: 59,999 ms is 59 seconds, not a rounded 01:00.
    EXPECT_EQ(formatMsDuration(59'999ms), u"00:59"_s);
    EXPECT_EQ(formatHmsDuration(1h + 2min + 3s), u"01:02:03"_s);
    // In the same way, hours run on past 24 and do not turn into days.
    EXPECT_EQ(formatHmsDuration(26h), u"26:00:00"_s);
}

// `elapsed` is the playback position and `length` the known length of the recording; both
// influence the layout of the text.
struct ElapsedCase {
    const char *name;
    std::chrono::milliseconds elapsed;
    std::chrono::milliseconds length;
    QString expected;
};

class ElapsedDuration : public ::testing::TestWithParam<ElapsedCase> {};

TEST_P(ElapsedDuration, KeepsTheHoursOnceTheRecordingReachesAnHour)
{
    EXPECT_EQ(formatElapsedDuration(GetParam().elapsed, GetParam().length), GetParam().expected);
}

// The hour field appears when either value reaches an hour, so in a recording of 1 h 10 min the
// position 5:30 reads 0:05:30 from the start and the layout does not change midway. The position
// alone also suffices, as with 1 h in a recording stated as 30 min. Part seconds are dropped, so
// 59:59.999 does not yet count as an hour. Hours get no leading zero, unlike in formatHmsDuration,
// and a negative position reads as 00:00.
INSTANTIATE_TEST_SUITE_P(
    Playback, ElapsedDuration,
    ::testing::Values(ElapsedCase{"start_of_a_short_one", 0ms, 10min, u"00:00"_s},
                      ElapsedCase{"minutes_and_seconds", 5min + 30s, 59min + 59s, u"05:30"_s},
                      ElapsedCase{"last_second_of_the_hour", 59min + 59s + 999ms, 0ms, u"59:59"_s},
                      ElapsedCase{"past_an_hour", 1h + 5min + 30s, 1h + 10min, u"1:05:30"_s},
                      ElapsedCase{"early_in_a_long_one", 5min + 30s, 1h + 10min, u"0:05:30"_s},
                      ElapsedCase{"past_the_known_length", 1h, 30min, u"1:00:00"_s},
                      ElapsedCase{"many_hours", 12h + 3s, 12h, u"12:00:03"_s},
                      ElapsedCase{"negative", -5s, 10min, u"00:00"_s}),
    tavrin::test::CaseName{});

} // namespace
} // namespace tavrin
