/*
 * Checks how a chosen day, a view and a time zone turn into date ranges, day groups and week
 * columns, and how the filter draft relates to the applied filter. The first cases name their zone
 * or use plain dates, so they give the same result on each machine. The later tables read the zone
 * of the device: a case holds one expectation per zone, and the run picks the one that fits or
 * skips. A moment starts as UTC text, becomes a minute's meeting time, is grouped by local day,
 * and that day then drives the calendar or the grid.
 */
#include "features/meeting_minutes/domain/meeting_minute_calendar.h"
#include "features/meeting_minutes/presentation/meeting_minute_timezone_label.h"
#include "features/meeting_minutes/presentation/meeting_minute_week_grid.h"

#include "l10n/app_localizations.h"
#include "support/case_name.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using View = MeetingMinuteCalendarView;

// Both ends of the expected range are inclusive, so a day view has start equal to end and a week
// ends on its Sunday, six days after start.
struct RangeCase {
    const char *name;
    QDate selected;
    View view;
    QDate start;
    QDate end;
};

class CalendarRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(CalendarRanges, CoverTheDayTheMondayToSundayWeekOrTheWholeMonth)
{
    const RangeCase &c = GetParam();
    MeetingMinuteCalendarNotifier calendar(c.selected);
    // The range is worked out from the selected day and the view together, so changing the view
    // after construction is enough; the selected day stays as given.
    calendar.setView(c.view);
    EXPECT_EQ(calendar.state().visibleRange(), (MeetingMinuteRange{c.start, c.end}));
}

// The week rows pin Monday as the first day. Sunday 10 March 2024 belongs to the week from 4
// March, not to one starting that day, and Wednesday 1 January 2025 goes back to Monday 30
// December 2024. February ends on the 29th because 2024 is a leap year.
INSTANTIATE_TEST_SUITE_P(
    Views, CalendarRanges,
    ::testing::Values(RangeCase{"Day", QDate(2024, 3, 31), View::day, QDate(2024, 3, 31),
                                QDate(2024, 3, 31)},
                      RangeCase{"WeekFromSunday", QDate(2024, 3, 10), View::week, QDate(2024, 3, 4),
                                QDate(2024, 3, 10)},
                      RangeCase{"WeekFromMonday", QDate(2024, 3, 4), View::week, QDate(2024, 3, 4),
                                QDate(2024, 3, 10)},
                      RangeCase{"WeekAcrossTheNewYear", QDate(2025, 1, 1), View::week,
                                QDate(2024, 12, 30), QDate(2025, 1, 5)},
                      RangeCase{"WeekOverTheSpringChange", QDate(2024, 3, 31), View::week,
                                QDate(2024, 3, 25), QDate(2024, 3, 31)},
                      RangeCase{"LeapFebruary", QDate(2024, 2, 14), View::month, QDate(2024, 2, 1),
                                QDate(2024, 2, 29)},
                      RangeCase{"December", QDate(2024, 12, 31), View::month, QDate(2024, 12, 1),
                                QDate(2024, 12, 31)}),
    test::CaseName{});

TEST(CalendarSteps, MoveByTheViewAndBrowseMonthsWithoutMovingTheRange)
{
    MeetingMinuteCalendarNotifier calendar(QDate(2024, 12, 15));
    // The visible month is held as its first day, whatever day is selected: 15 December gives 1
    // December.
    EXPECT_EQ(calendar.state().visibleMonth, QDate(2024, 12, 1));
    calendar.showNextMonth();
    EXPECT_EQ(calendar.state().visibleMonth, QDate(2025, 1, 1));
    // Browsing moves the visible month but not the selection. No view was set yet, so this also
    // pins the day view as the starting one: a week would start on 9 December and a month on 1
    // December.
    EXPECT_EQ(calendar.state().visibleRange().start, QDate(2024, 12, 15));
    // Two steps back from January 2025 cross the year again, through December to November 2024.
    calendar.showPreviousMonth();
    calendar.showPreviousMonth();
    EXPECT_EQ(calendar.state().visibleMonth, QDate(2024, 11, 1));
    // Selecting a day pulls the visible month along, even from a month that was browsed to.
    calendar.selectDate(QDate(2024, 3, 3));
    EXPECT_EQ(calendar.state().visibleMonth, QDate(2024, 3, 1));
    calendar.setView(View::week);
    // A step is one unit of the current view. In the week view it adds seven days: 3 March becomes
    // 10 March.
    calendar.step(1);
    EXPECT_EQ(calendar.state().selectedDate, QDate(2024, 3, 10));
    calendar.setView(View::month);
    // In the month view the step keeps the day of the month: 10 March goes back to 10 February.
    // The view itself must survive the step.
    calendar.step(-1);
    EXPECT_EQ(calendar.state().selectedDate, QDate(2024, 2, 10));
    EXPECT_EQ(calendar.state().view, View::month);
}

// One UTC moment and the calendar day it falls on in a named zone. The zone is an IANA id, looked
// up in the time zone data the test runs with.
struct DayCase {
    const char *name;
    QByteArray zone;
    const char16_t *utc;
    QDate day;
};

class CalendarDays : public ::testing::TestWithParam<DayCase> {};

TEST_P(CalendarDays, GroupByTheLocalCalendarDay)
{
    const DayCase &c = GetParam();
    const QTimeZone zone(c.zone);
    // An id missing from the time zone data gives an invalid zone. Stopping here makes that the
    // reported failure instead of a wrong day further down.
    ASSERT_TRUE(zone.isValid());
    MeetingMinute minute;
    minute.id = u"m"_s;
    // The parsed value is dereferenced at once, so the texts in the table must be valid UTC
    // instants.
    minute.meetingAt = *Instant::parse(QStringView(c.utc));
    // The zone is passed in, which keeps the result independent of the device's own zone.
    const QMap<QDate, QList<MeetingMinute>> days = groupMeetingMinutesByDay({minute}, zone);
    // An assertion rather than an expectation, because firstKey() needs a map that is not empty.
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(days.firstKey(), c.day);
}

// Each zone is tried on both sides of a local midnight. Berlin is at UTC+1 before the spring
// change and UTC+2 after it, so 23:30Z on 30 March is already 00:30 on the 31st, while 21:30Z on
// 31 March is still 23:30 that day. Yangon, at UTC+6:30, turns 23:30Z on 3 March into 06:00 on the
// 4th. The UTC rows show no shift at all.
INSTANTIATE_TEST_SUITE_P(
    Zones, CalendarDays,
    ::testing::Values(
        // 23:30 and 00:30 local on both Berlin changes of 2024.
        DayCase{"BerlinSpringLate", "Europe/Berlin", u"2024-03-31T21:30:00Z", QDate(2024, 3, 31)},
        DayCase{"BerlinSpringEarly", "Europe/Berlin", u"2024-03-30T23:30:00Z", QDate(2024, 3, 31)},
        DayCase{"BerlinAutumnLate", "Europe/Berlin", u"2024-10-27T22:30:00Z", QDate(2024, 10, 27)},
        DayCase{"BerlinAutumnEarly", "Europe/Berlin", u"2024-10-26T22:30:00Z", QDate(2024, 10, 27)},
        DayCase{"YangonNextDay", "Asia/Yangon", u"2024-03-03T23:30:00Z", QDate(2024, 3, 4)},
        DayCase{"YangonLate", "Asia/Yangon", u"2024-03-03T17:00:00Z", QDate(2024, 3, 3)},
        DayCase{"UtcLate", "UTC", u"2024-12-31T23:30:00Z", QDate(2024, 12, 31)},
        DayCase{"UtcEarly", "UTC", u"2025-01-01T00:30:00Z", QDate(2025, 1, 1)}),
    test::CaseName{});

// A plain test beside the parameterized ones: those are registered as Zones/CalendarDays, so the
// two suites do not clash over the fixture class.
TEST(CalendarDays, KeepDaysAscendingAndLeaveOutMinutesWithoutATime)
{
    const QTimeZone zone("Asia/Yangon");
    MeetingMinute early;
    early.id = u"a"_s;
    early.meetingAt = *Instant::parse(u"2024-03-03T02:00:00Z");
    // Copied from the first minute, so the two differ in id and time alone.
    MeetingMinute later = early;
    later.id = u"b"_s;
    later.meetingAt = *Instant::parse(u"2024-03-04T02:00:00Z");
    MeetingMinute undated;
    undated.id = u"c"_s;
    // The undated minute stands between the dated ones and must yield no key of its own. Both
    // dated ones are at 02:00Z, which is 08:30 in Yangon, so each stays on its UTC date.
    const auto days = groupMeetingMinutesByDay({early, undated, later}, zone);
    EXPECT_EQ(days.keys(), (QList<QDate>{QDate(2024, 3, 3), QDate(2024, 3, 4)}));
}

// The calendar in the device's own zone, as the program reads it: run under
// TZ=Europe/Berlin, TZ=Asia/Yangon and TZ=UTC (see CMakeLists.txt), each
// case has the local day and the Monday of its week in each zone.
struct LocalDay {
    QDate day;
    QDate monday;
};

/// A moment and what is expected of it in each of the table's zones.
template <typename Expected>
struct InZones {
    const char *name;
    const char16_t *utc;
    // One moment has one expectation per zone, so a case is written once and each run reads just
    // the member for its own zone.
    Expected berlin;
    Expected yangon;
    Expected utcZone;
};

/// The expectation of the device's zone; none outside the table's zones.
template <typename Expected>
const Expected *inTheDevicesZone(const InZones<Expected> &c)
{
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    // The id must match exactly. UTC is accepted under several ids because systems name it
    // differently. The result points into the given case and is valid only as long as that case
    // is.
    return zone == "Europe/Berlin"                                                   ? &c.berlin
           : zone == "Asia/Yangon"                                                   ? &c.yangon
           : QByteArrayList{"UTC", "Etc/UTC", "Etc/Universal", "GMT"}.contains(zone) ? &c.utcZone
                                                                                     : nullptr;
}

using ZoneCase = InZones<LocalDay>;

class CalendarInTheDevicesZone : public ::testing::TestWithParam<ZoneCase> {};

// Follows one moment through the whole chain: its local day, the grouping by day, then the week
// and month the calendar shows once that day is selected.
TEST_P(CalendarInTheDevicesZone, PutsAMinuteOnItsLocalDayAndThatDaysWeek)
{
    const ZoneCase &c = GetParam();
    const LocalDay *expected = inTheDevicesZone(c);
    // The skip also leaves the test body, so the null expectation is not dereferenced below.
    if (!expected)
        GTEST_SKIP() << "not one of the table's zones: "
                     << QTimeZone::systemTimeZoneId().toStdString();
    MeetingMinute minute;
    minute.id = u"m"_s;
    minute.meetingAt = *Instant::parse(QStringView(c.utc));
    const QDate day = meetingMinuteLocalDay(minute.meetingAt);
    EXPECT_EQ(day, expected->day);
    // Without a zone argument the grouping must agree with meetingMinuteLocalDay, since both use
    // the device's zone.
    EXPECT_EQ(groupMeetingMinutesByDay({minute}).keys(), QList<QDate>{expected->day});
    // Starts on a day that lies in none of the expected weeks or months, so the ranges below can
    // come only from selectDate.
    MeetingMinuteCalendarNotifier calendar(QDate(2024, 6, 1));
    calendar.selectDate(day);
    calendar.setView(View::week);
    EXPECT_EQ(calendar.state().visibleRange(),
              (MeetingMinuteRange{expected->monday, expected->monday.addDays(6)}));
    // The month is that of the local day, not of the UTC text. For LeapDay the range is 1 to 29
    // February under UTC but 1 to 31 March in Berlin, where it is already 00:30 on 1 March.
    calendar.setView(View::month);
    EXPECT_EQ(calendar.state().visibleRange().start, QDate(day.year(), day.month(), 1));
    EXPECT_EQ(calendar.state().visibleRange().end,
              QDate(day.year(), day.month(), day.daysInMonth()));
}

// The zones may disagree on the day, and near a Sunday midnight on the week as well. 21:30Z on
// Sunday 31 March 2024 is 23:30 that Sunday in Berlin, in the week from 25 March, but 04:00 on
// Monday 1 April in Yangon, which opens the next week. When changing a moment, work out the day
// and its Monday anew for each zone.
INSTANTIATE_TEST_SUITE_P(Zones, CalendarInTheDevicesZone,
                         ::testing::Values(
                             // 00:30 and 23:30 in Berlin on the days its clocks change.
                             ZoneCase{"SpringChangeEarly",
                                      u"2024-03-30T23:30:00Z",
                                      {QDate(2024, 3, 31), QDate(2024, 3, 25)},
                                      {QDate(2024, 3, 31), QDate(2024, 3, 25)},
                                      {QDate(2024, 3, 30), QDate(2024, 3, 25)}},
                             ZoneCase{"SpringChangeLate",
                                      u"2024-03-31T21:30:00Z",
                                      {QDate(2024, 3, 31), QDate(2024, 3, 25)},
                                      {QDate(2024, 4, 1), QDate(2024, 4, 1)},
                                      {QDate(2024, 3, 31), QDate(2024, 3, 25)}},
                             ZoneCase{"AutumnChangeEarly",
                                      u"2024-10-26T22:30:00Z",
                                      {QDate(2024, 10, 27), QDate(2024, 10, 21)},
                                      {QDate(2024, 10, 27), QDate(2024, 10, 21)},
                                      {QDate(2024, 10, 26), QDate(2024, 10, 21)}},
                             ZoneCase{"AutumnChangeLate",
                                      u"2024-10-27T22:30:00Z",
                                      {QDate(2024, 10, 27), QDate(2024, 10, 21)},
                                      {QDate(2024, 10, 28), QDate(2024, 10, 28)},
                                      {QDate(2024, 10, 27), QDate(2024, 10, 21)}},
                             // 23:30 and 00:30 in Yangon, UTC+06:30.
                             ZoneCase{"YangonLate",
                                      u"2024-03-03T17:00:00Z",
                                      {QDate(2024, 3, 3), QDate(2024, 2, 26)},
                                      {QDate(2024, 3, 3), QDate(2024, 2, 26)},
                                      {QDate(2024, 3, 3), QDate(2024, 2, 26)}},
                             ZoneCase{"YangonEarly",
                                      u"2024-03-03T18:00:00Z",
                                      {QDate(2024, 3, 3), QDate(2024, 2, 26)},
                                      {QDate(2024, 3, 4), QDate(2024, 3, 4)},
                                      {QDate(2024, 3, 3), QDate(2024, 2, 26)}},
                             // The week across the new year, and the leap day of February 2024.
                             ZoneCase{"NewYearsEve",
                                      u"2024-12-31T23:30:00Z",
                                      {QDate(2025, 1, 1), QDate(2024, 12, 30)},
                                      {QDate(2025, 1, 1), QDate(2024, 12, 30)},
                                      {QDate(2024, 12, 31), QDate(2024, 12, 30)}},
                             ZoneCase{"NewYearsDay",
                                      u"2025-01-01T00:30:00Z",
                                      {QDate(2025, 1, 1), QDate(2024, 12, 30)},
                                      {QDate(2025, 1, 1), QDate(2024, 12, 30)},
                                      {QDate(2025, 1, 1), QDate(2024, 12, 30)}},
                             ZoneCase{"LeapDay",
                                      u"2024-02-29T23:30:00Z",
                                      {QDate(2024, 3, 1), QDate(2024, 2, 26)},
                                      {QDate(2024, 3, 1), QDate(2024, 2, 26)},
                                      {QDate(2024, 2, 29), QDate(2024, 2, 26)}}),
                         test::CaseName{});

// The week grid of Monday 25 March 2024 (Berlin's spring change on the
// Sunday) in the device's zone: where a minute's card goes, the time it
// shows and the zone caption at that moment. Column -1: outside the week.
struct WeekPlace {
    // Columns count from Monday as 0 to Sunday as 6. With -1 there is no card, so the time is not
    // compared, but the caption still is.
    int column;
    const char16_t *time;
    const char16_t *caption;
};

using WeekZoneCase = InZones<WeekPlace>;

class WeekGridInTheDevicesZone : public ::testing::TestWithParam<WeekZoneCase> {};

// Each case is checked from two sides: the minute must appear once in its own column, and the
// other columns must stay empty.
TEST_P(WeekGridInTheDevicesZone, PutsEachCardInItsLocalDaysColumnAtItsLocalTime)
{
    const WeekZoneCase &c = GetParam();
    const WeekPlace *expected = inTheDevicesZone(c);
    if (!expected)
        GTEST_SKIP() << "not one of the table's zones: "
                     << QTimeZone::systemTimeZoneId().toStdString();
    MeetingMinute minute;
    minute.id = u"m"_s;
    minute.title = u"Budget review"_s;
    minute.meetingAt = *Instant::parse(QStringView(c.utc));
    // A minute of the Monday before and after frame the week.
    MeetingMinute before = minute;
    // Noon on Sunday 24 March, the day just before the shown week. It is built as local time, so
    // it lies outside the week in each zone, and any card it produced would fail the checks for
    // empty columns.
    before.id = u"before"_s;
    before.meetingAt = *Instant::fromDateTime(
        QDateTime(QDate(2024, 3, 24), QTime(12, 0), QTimeZone::systemTimeZone()));
    // The counterpart on the other side: noon on Monday 1 April, the day after the week's last
    // column.
    MeetingMinute after = before;
    after.id = u"after"_s;
    after.meetingAt = *Instant::fromDateTime(
        QDateTime(QDate(2024, 4, 1), QTime(12, 0), QTimeZone::systemTimeZone()));
    MeetingMinuteWeekGrid grid;
    grid.resize(600, 400);
    grid.setWeek(QDate(2024, 3, 25), QDate(2024, 3, 27),
                 groupMeetingMinutesByDay({before, minute, after}));
    // With an expected column of -1 no index matches, so all seven columns have to be empty.
    for (int column = 0; column < 7; ++column) {
        const QList<MeetingMinute> cards = grid.columnMinutes(column);
        if (column != expected->column) {
            EXPECT_TRUE(cards.isEmpty()) << column;
            continue;
        }
        // Stops before first(), which needs a list that is not empty.
        ASSERT_EQ(cards.size(), 1);
        EXPECT_EQ(cards.first().id, u"m"_s);
        EXPECT_EQ(grid.cardTime(column, 0), QString::fromUtf16(expected->time));
    }
    // The caption follows the offset at the minute's own moment, not at the start of the week. Two
    // Berlin cases share the Sunday column, yet the one before the change reads GMT+1 and the one
    // after it GMT+2.
    EXPECT_EQ(
        meetingMinuteAllTimesText(AppLocalizations::forLanguageCode(u"en"_s), minute.meetingAt),
        QString::fromUtf16(expected->caption));
}

// Berlin's clocks jump at 01:00Z on 31 March, so 01:30Z reads 3:30 AM there. 23:00Z on Sunday 24
// March is Monday midnight in Berlin, hence column 0, but still Sunday under UTC, hence -1. 17:45Z
// on Wednesday is 12:15 AM on Thursday in Yangon, which moves the card from column 2 to 3.
INSTANTIATE_TEST_SUITE_P(Zones, WeekGridInTheDevicesZone,
                         ::testing::Values(WeekZoneCase{"MondayMidnight",
                                                        u"2024-03-24T23:00:00Z",
                                                        {0, u"12:00 AM", u"All times GMT+1"},
                                                        {0, u"5:30 AM", u"All times GMT+6:30"},
                                                        {-1, u"", u"All times GMT+0"}},
                                           WeekZoneCase{"BeforeTheSpringChange",
                                                        u"2024-03-30T23:30:00Z",
                                                        {6, u"12:30 AM", u"All times GMT+1"},
                                                        {6, u"6:00 AM", u"All times GMT+6:30"},
                                                        {5, u"11:30 PM", u"All times GMT+0"}},
                                           WeekZoneCase{"AfterTheSpringChange",
                                                        u"2024-03-31T01:30:00Z",
                                                        {6, u"3:30 AM", u"All times GMT+2"},
                                                        {6, u"8:00 AM", u"All times GMT+6:30"},
                                                        {6, u"1:30 AM", u"All times GMT+0"}},
                                           WeekZoneCase{"SundayLate",
                                                        u"2024-03-31T21:30:00Z",
                                                        {6, u"11:30 PM", u"All times GMT+2"},
                                                        {-1, u"", u"All times GMT+6:30"},
                                                        {6, u"9:30 PM", u"All times GMT+0"}},
                                           WeekZoneCase{"YangonHalfHour",
                                                        u"2024-03-27T17:45:00Z",
                                                        {2, u"6:45 PM", u"All times GMT+1"},
                                                        {3, u"12:15 AM", u"All times GMT+6:30"},
                                                        {2, u"5:45 PM", u"All times GMT+0"}}),
                         test::CaseName{});

// Edits collect in the draft, and the applied filter changes only on apply or reset.
TEST(MinuteFilters, EditTheDraftUntilAppliedAndResetBoth)
{
    MeetingMinuteFilterNotifier filter;
    // A search made of blanks counts as no search.
    filter.setDraftSearch(u"  "_s);
    EXPECT_EQ(filter.state().draft.search, std::nullopt);
    // The draft keeps the trailing space as typed, so the text does not change under the user
    // while typing.
    filter.setDraftSearch(u"plan "_s);
    EXPECT_EQ(filter.state().draft.search, u"plan "_s);
    filter.setDraftKeywordId(u"k1"_s);
    // An empty id clears the keyword instead of filtering by an empty one.
    filter.setDraftKeywordId(QString());
    EXPECT_EQ(filter.state().draft.keywordId, std::nullopt);
    EXPECT_TRUE(filter.state().hasFilterChanges());
    EXPECT_TRUE(filter.state().applied.isUnfiltered());
    filter.apply();
    EXPECT_FALSE(filter.state().hasFilterChanges());
    EXPECT_EQ(filter.state().applied.search, u"plan "_s);
    filter.setDraftParticipantUserIds({u"u1"_s});
    // Starting an edit takes the draft from the applied filter again. The participant u1 was set
    // but not applied, so it is dropped.
    filter.beginEdit();
    EXPECT_TRUE(filter.state().draft.participantUserIds.isEmpty());
    // Reset needs no apply afterwards: the applied search is cleared together with the draft.
    filter.reset();
    EXPECT_TRUE(filter.state().applied.isUnfiltered());
    EXPECT_FALSE(filter.state().hasDraftFilters());
}

} // namespace
} // namespace tavrin
