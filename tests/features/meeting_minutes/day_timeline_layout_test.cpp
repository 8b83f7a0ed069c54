/*
 * Checks how a day's meetings are placed on a timeline and at which time the view first opens.
 * layoutDayTimeline turns entries into boxes, with a column for overlaps and pixels for time, and
 * dayTimelineInitialTime picks the start from the date, the current time and the entries. Both are
 * called directly, without a widget.
 */
#include "features/meeting_minutes/presentation/day_timeline_view.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct LayoutCase {
    const char *name;
    QList<DayTimelineEntry> entries;
    /// (column, columns) per entry.
    QList<std::pair<int, int>> expected;
};

DayTimelineEntry entryAt(int hour, int minute, int length = 30)
{
    // The first text joins hour and minute without padding: 9:05 gives "e95".
    return DayTimelineEntry{u"e%1%2"_s.arg(hour).arg(minute), {}, {}, QTime(hour, minute), length};
}

class DayTimelineLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DayTimelineLayouts, SetOverlapsSideBySideAndLeaveTheRestFullWidth)
{
    // 64 is the height of an hour in pixels.
    const QList<DayTimelineBox> boxes = layoutDayTimeline(GetParam().entries, 64);
    ASSERT_EQ(boxes.size(), GetParam().expected.size());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes.at(i).column, GetParam().expected.at(i).first) << i;
        EXPECT_EQ(boxes.at(i).columns, GetParam().expected.at(i).second) << i;
    }
}

// Touching ends do not overlap, and results keep the input order: in OutOfOrder the 14:00 entry
// stays first.
INSTANTIATE_TEST_SUITE_P(
    Days, DayTimelineLayouts,
    ::testing::Values(LayoutCase{"Apart", {entryAt(9, 0), entryAt(10, 0)}, {{0, 1}, {0, 1}}},
                      LayoutCase{"BackToBack", {entryAt(9, 0), entryAt(9, 30)}, {{0, 1}, {0, 1}}},
                      LayoutCase{"ThreeAtOnce",
                                 {entryAt(9, 0), entryAt(9, 10), entryAt(9, 20)},
                                 {{0, 3}, {1, 3}, {2, 3}}},
                      // The third starts after the first ended: it takes the freed column.
                      LayoutCase{"ChainReusesAColumn",
                                 {entryAt(9, 0), entryAt(9, 20), entryAt(9, 40)},
                                 {{0, 2}, {1, 2}, {0, 2}}},
                      LayoutCase{"OutOfOrder",
                                 {entryAt(14, 0), entryAt(9, 0), entryAt(9, 15)},
                                 {{0, 1}, {0, 2}, {1, 2}}}),
    test::CaseName{});

TEST(DayTimelineLayout, PlacesByTheHourAndEndsAtMidnight)
{
    const QList<DayTimelineBox> boxes = layoutDayTimeline({entryAt(10, 0), entryAt(23, 45)}, 64);
    EXPECT_EQ(boxes.at(0).top, 640);
    EXPECT_EQ(boxes.at(0).height, 32);
    // 45 minutes are 48 px. The 30 minute entry would be 32 px high, but only 15 minutes remain
    // before midnight, so 16.
    EXPECT_EQ(boxes.at(1).top, 23 * 64 + 48);
    EXPECT_EQ(boxes.at(1).height, 16);
}

TEST(DayTimelineStart, TodayAnHourBackOtherDaysAtTheirFirstMinuteElseNine)
{
    const QDate today(2026, 3, 3);
    // An hour before 0:30 would fall on the previous day, so it stops at 0:00.
    EXPECT_EQ(dayTimelineInitialTime(today, today, QTime(0, 30), {}), QTime(0, 0));
    // Today's entries do not matter: 8:00 is ignored.
    EXPECT_EQ(dayTimelineInitialTime(today, today, QTime(14, 20), {entryAt(8, 0)}), QTime(13, 20));
    // The earliest entry counts, not the first in the list.
    EXPECT_EQ(dayTimelineInitialTime(today.addDays(1), today, QTime(14, 20),
                                     {entryAt(11, 0), entryAt(8, 5)}),
              QTime(8, 5));
    EXPECT_EQ(dayTimelineInitialTime(today.addDays(1), today, QTime(14, 20), {}), QTime(9, 0));
}

} // namespace
} // namespace tavrin
