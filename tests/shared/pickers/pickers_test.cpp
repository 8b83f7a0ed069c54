/*
 * Tests the date and time pickers from the inside out: first the calendar arithmetic as plain
 * functions, then the dialogs, the clock face, and last the form fields that open the dialogs. A
 * dialog test usually sets the clock, starts the dialog with watchTask, finds it by object name,
 * drives it with clicks and keys, and flushes before it reads the result. That result is written
 * only once the dialog closes, so `done` tells a refused confirmation from an accepted one. Some
 * tests build a dialog or dial directly and read its state without any task.
 */
#include "core/time/instant.h"
#include "l10n/localization_scope.h"
#include "picker_test_support.h"
#include "shared/pickers/common_date_picker.h"
#include "shared/pickers/common_time_picker.h"
#include "shared/pickers/custom_date_picker_dialog.h"
#include "shared/pickers/month_day_grid.h"
#include "shared/pickers/month_switcher.h"
#include "shared/pickers/picker_field.h"
#include "shared/pickers/schedule_calendar.h"
#include "shared/pickers/schedule_picker_dialog.h"
#include "shared/pickers/show_custom_date_picker.h"
#include "shared/pickers/time_dial.h"
#include "shared/pickers/time_picker_dialog.h"
#include "shared/pickers/time_wheel.h"
#include "support/case_name.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using test::click;

// Builds local time because the dialogs show and return local time; a value in another time zone
// could compare equal and still show other hours.
QDateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// `name` becomes the suffix of the test name through CaseName, so it must be unique within its
// suite and use only letters, digits and underscores.
struct HalfHourCase {
    const char *name;
    QDateTime from;
    QDateTime expected;
};

class NearestNextHalfHour : public ::testing::TestWithParam<HalfHourCase> {};

// The result is never the moment itself: 10:29:59 gives 10:30, but 10:30 gives 11:00. Going past
// midnight carries into the date, so 23:45 on 31 May gives 00:00 on 1 June.
TEST_P(NearestNextHalfHour, IsStrictlyLaterOnAHalfHour)
{
    EXPECT_EQ(ScheduleCalendar::nearestNextHalfHour(GetParam().from), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, NearestNextHalfHour,
    ::testing::Values(HalfHourCase{"on_the_hour", at(2024, 5, 10, 10, 0), at(2024, 5, 10, 10, 30)},
                      HalfHourCase{"five_past", at(2024, 5, 10, 10, 5), at(2024, 5, 10, 10, 30)},
                      HalfHourCase{"seconds_dropped", at(2024, 5, 10, 10, 29, 59),
                                   at(2024, 5, 10, 10, 30)},
                      HalfHourCase{"on_the_half", at(2024, 5, 10, 10, 30), at(2024, 5, 10, 11, 0)},
                      HalfHourCase{"late_evening", at(2024, 5, 10, 23, 45), at(2024, 5, 11, 0, 0)},
                      HalfHourCase{"month_end", at(2024, 5, 31, 23, 45), at(2024, 6, 1, 0, 0)}),
    test::CaseName{});

struct ClockCase {
    const char *name;
    int hour24;
    int hour12;
    bool isAm;
};

class TwelveHourClock : public ::testing::TestWithParam<ClockCase> {};

// Checks both directions, since 12 is the odd one out: hour 0 is 12 AM and hour 12 is 12 PM, while
// 13 is simply 1 PM.
TEST_P(TwelveHourClock, RoundTrips)
{
    const ClockCase &c = GetParam();
    EXPECT_EQ(ScheduleCalendar::hour12(c.hour24), c.hour12);
    EXPECT_EQ(ScheduleCalendar::hour24(c.hour12, c.isAm), c.hour24);
}

INSTANTIATE_TEST_SUITE_P(Hours, TwelveHourClock,
                         ::testing::Values(ClockCase{"midnight", 0, 12, true},
                                           ClockCase{"morning", 9, 9, true},
                                           ClockCase{"noon", 12, 12, false},
                                           ClockCase{"one_pm", 13, 1, false},
                                           ClockCase{"last_hour", 23, 11, false}),
                         test::CaseName{});

TEST(ScheduleCalendarCells, LeadingBlanksCountFromSunday)
{
    // September 2024 starts on a Sunday, June 2024 on a Saturday.
    const QList<MonthDayCell> sunday = ScheduleCalendar::monthCells(QDate(2024, 9, 1), {}, {});
    // No blanks at all when the month starts on a Sunday: the first cell is already day 1, and the
    // list holds just the 30 days.
    EXPECT_TRUE(sunday.front().day.has_value());
    EXPECT_EQ(sunday.size(), 30);
    // The month is taken from any day in it, here the 15th; the other arguments are the selected
    // day and the test for disabled days. Saturday is the last column, so six blanks come first,
    // and no blanks are added after the 30th.
    const QList<MonthDayCell> saturday = ScheduleCalendar::monthCells(
        QDate(2024, 6, 15), QDate(2024, 6, 3), [](QDate d) { return d < QDate(2024, 6, 10); });
    EXPECT_EQ(saturday.size(), 6 + 30);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(saturday[i].day.has_value());
    // Day n sits at index blanks + n - 1, so with six blanks the 3rd is at 6 + 2.
    EXPECT_EQ(saturday[6].day, 1);
    EXPECT_TRUE(saturday[6 + 2].selected);  // the 3rd
    EXPECT_TRUE(saturday[6 + 8].disabled);  // the 9th
    EXPECT_FALSE(saturday[6 + 9].disabled); // the 10th
    // February 2024 starts on a Thursday, which gives four blanks, and has 29 days as a leap year.
    EXPECT_EQ(ScheduleCalendar::monthCells(QDate(2024, 2, 1), {}, {}).size(), 4 + 29);
    // Stepping a month lands on the 1st whatever the day was. Keeping the day would fail for
    // months that are too short, as from the 31st.
    EXPECT_EQ(ScheduleCalendar::previousMonth(QDate(2024, 1, 20)), QDate(2023, 12, 1));
    EXPECT_EQ(ScheduleCalendar::nextMonth(QDate(2024, 12, 20)), QDate(2025, 1, 1));
    EXPECT_EQ(MonthDayGrid::weekdayLabels().front(), u"Sun"_s);
    EXPECT_EQ(MonthDayGrid::weekdayLabels().back(), u"Sat"_s);
}

// `back` and `front` say whether days before and after today may be picked. With both on and no
// minimum the range is the widest, 1920 to 2101.
struct RangeCase {
    const char *name;
    std::optional<QDateTime> minDate;
    bool back;
    bool front;
    DatePickerRange expected;
};

class DateRange : public ::testing::TestWithParam<RangeCase> {};

// A minimum date sets the first day even when back dates are off: 1 March holds although today is
// 10 May. If the minimum lies after the last day, as 1 June with no front dates, the last day is
// raised to it and the range is that single day, never inside out.
TEST_P(DateRange, BoundsFollowTheFlags)
{
    const RangeCase &c = GetParam();
    EXPECT_EQ(DatePickerRange::of(c.minDate, c.back, c.front, at(2024, 5, 10, 9, 0)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, DateRange,
    ::testing::Values(
        RangeCase{"open", std::nullopt, true, true, {QDate(1920, 1, 1), QDate(2101, 1, 1)}},
        RangeCase{
            "no_back_dates", std::nullopt, false, true, {QDate(2024, 5, 10), QDate(2101, 1, 1)}},
        RangeCase{
            "no_front_dates", std::nullopt, true, false, {QDate(1920, 1, 1), QDate(2024, 5, 10)}},
        RangeCase{"min_date_wins",
                  at(2024, 3, 1, 0, 0),
                  false,
                  true,
                  {QDate(2024, 3, 1), QDate(2101, 1, 1)}},
        RangeCase{"inside_out_keeps_first",
                  at(2024, 6, 1, 0, 0),
                  true,
                  false,
                  {QDate(2024, 6, 1), QDate(2024, 6, 1)}}),
    test::CaseName{});

// --- The dialogs -----------------------------------------------------------

class PickerDialogTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        // The first route is never popped: dialogs open over a page.
        test::watch(window->push(new QWidget));
        flush();
    }
    // Call it before the dialog is opened: the opening day and time are worked out from the clock
    // at that point. The moment must be one that Instant can hold, as the result is dereferenced
    // unchecked.
    void setNow(const QDateTime &local) { clock.setNow(*Instant::fromDateTime(local)); }
    template <class T>
    T *openDialog(const char *name) const
    {
        flush();
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    // The wheel must exist under `name`, since the lookup is not checked.
    static QString wheelLabel(QWidget *dialog, const char *name)
    {
        return dialog->findChild<TimeWheel *>(QString::fromLatin1(name))->currentLabel();
    }
    // Clicks the middle of a day's cell by working out the layout of the grid: seven columns with
    // gaps of 4, cells 1.1 times as wide as high, the first row 22 below the top. At a width of
    // 304 a cell is 40 wide; 12 May 2024 has index 14, so column 0 and row 2, and the click goes
    // to (20, 121). A change to the grid's spacing has to be repeated here. The day must be in the
    // month on show, as the search ends only when it is found.
    static void clickDay(MonthDayGrid *grid, int day)
    {
        const QList<MonthDayCell> cells = grid->cells();
        int index = 0;
        while (cells[index].day != day)
            ++index;
        const qreal cw = (grid->width() - 6 * 4.0) / 7;
        const qreal ch = cw / 1.1;
        const QPoint p(qRound((index % 7) * (cw + 4) + cw / 2),
                       qRound(22 + (index / 7) * (ch + 4) + ch / 2));
        click(grid, p);
    }
};

TEST_F(PickerDialogTest, ScheduleOpensOnTheNextHalfHour)
{
    setNow(at(2024, 5, 10, 10, 0));
    auto result = test::watchTask(SchedulePickerDialog::show(window.get()));
    auto *d = openDialog<SchedulePickerDialog>("schedulePickerDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->selectedDate(), QDate(2024, 5, 10));
    EXPECT_EQ(wheelLabel(d, "hourWheel"), u"10"_s);
    EXPECT_EQ(wheelLabel(d, "minuteWheel"), u"30"_s);
    EXPECT_TRUE(d->isAm());
    EXPECT_EQ(d->findChild<MonthSwitcher *>()->title(), u"May 2024"_s);
    click(d->findChild<QAbstractButton *>(u"cancelButton"_s));
    flush();
    ASSERT_TRUE(result->done);
    // There are two optionals: the outer one is filled because the task finished, the inner one is
    // empty because the dialog was cancelled.
    EXPECT_FALSE(result->value->has_value());
}

TEST_F(PickerDialogTest, LateEveningOpensOnTomorrowInTheNextMonth)
{
    setNow(at(2024, 5, 31, 23, 45));
    auto result = test::watchTask(SchedulePickerDialog::show(window.get()));
    auto *d = openDialog<SchedulePickerDialog>("schedulePickerDialog");
    ASSERT_NE(d, nullptr);
    // The next half hour is midnight of 1 June, so both the selected day and the month on show
    // move on, and the wheels read 12:00 AM.
    EXPECT_EQ(d->selectedDate(), QDate(2024, 6, 1));
    EXPECT_EQ(d->visibleMonth(), QDate(2024, 6, 1));
    EXPECT_EQ(wheelLabel(d, "hourWheel"), u"12"_s);
    EXPECT_EQ(wheelLabel(d, "minuteWheel"), u"00"_s);
    EXPECT_TRUE(d->isAm());
    click(d->findChild<QAbstractButton *>(u"closeButton"_s));
    flush();
    EXPECT_TRUE(result->done);
}

struct InitialCase {
    const char *name;
    QTime time;
    const char *hour;
    const char *minute;
    bool isAm;
};

class ScheduleInitial
    : public PickerDialogTest
    , public ::testing::WithParamInterface<InitialCase> {};

// The dialog is built directly with a given time, so the minutes need not fall on a half hour.
// Reading the time back through composeDateTime shows that nothing is lost on the way: 00:05
// appears as 12:05 AM and returns as 00:05.
TEST_P(ScheduleInitial, ShowsTheTwelveHourTime)
{
    const InitialCase &c = GetParam();
    SchedulePickerDialog d(QDateTime(QDate(2030, 1, 2), c.time, Qt::LocalTime));
    EXPECT_EQ(wheelLabel(&d, "hourWheel"), QString::fromLatin1(c.hour));
    EXPECT_EQ(wheelLabel(&d, "minuteWheel"), QString::fromLatin1(c.minute));
    EXPECT_EQ(d.isAm(), c.isAm);
    EXPECT_EQ(d.composeDateTime().time(), c.time);
}

INSTANTIATE_TEST_SUITE_P(
    Times, ScheduleInitial,
    ::testing::Values(InitialCase{"after_midnight", QTime(0, 5), "12", "05", true},
                      InitialCase{"after_noon", QTime(12, 40), "12", "40", false},
                      InitialCase{"one_pm", QTime(13, 0), "01", "00", false}),
    test::CaseName{});

TEST_F(PickerDialogTest, PastDaysAreDisabledAndTodayIsNot)
{
    setNow(at(2024, 5, 10, 15, 0));
    // Without an initial time the dialog picks its own, here 15:30 on the same day, so today is
    // selected.
    SchedulePickerDialog d(std::nullopt);
    auto *grid = d.findChild<MonthDayGrid *>();
    const QList<MonthDayCell> may = grid->cells();
    // May 2024 starts on a Wednesday: three blanks.
    EXPECT_TRUE(may[3 + 8].disabled);  // the 9th
    EXPECT_FALSE(may[3 + 9].disabled); // today
    d.showPreviousMonth();
    // Blank cells have no day to disable, so they are let through; each real day of April must be
    // disabled.
    for (const MonthDayCell &cell : grid->cells())
        EXPECT_TRUE(!cell.day || cell.disabled);
    // The selection is marked only while its month is shown.
    for (const MonthDayCell &cell : grid->cells())
        EXPECT_FALSE(cell.selected);
    // selectDay counts in the month on show, so this asks for 3 April. The refusal leaves the
    // earlier selection in place although May is not visible.
    d.selectDay(3); // April: past, refused
    EXPECT_EQ(d.selectedDate(), QDate(2024, 5, 10));
}

TEST_F(PickerDialogTest, SetRefusesAMomentThatIsNotInTheFuture)
{
    setNow(at(2024, 5, 10, 15, 0));
    auto result = test::watchTask(SchedulePickerDialog::show(window.get()));
    auto *d = openDialog<SchedulePickerDialog>("schedulePickerDialog");
    ASSERT_NE(d, nullptr);
    // Opened on 03:30 PM; today at 10:30 AM is already past.
    EXPECT_EQ(d->hour12(), 3);
    EXPECT_FALSE(d->isAm());
    auto *hour = d->findChild<TimeWheel *>(u"hourWheel"_s);
    hour->setFocus();
    // Each Down moves one hour on, so seven steps take the wheel from 3 to 10. The minutes are not
    // touched and stay at 30 to the end.
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(hour, Qt::Key_Down);
    EXPECT_EQ(d->hour12(), 10);
    click(d->findChild<QWidget *>(u"amButton"_s));
    click(d->findChild<QAbstractButton *>(u"setButton"_s));
    // A refusal shows a message and leaves the dialog open with the chosen time, so the user can
    // correct just the day.
    EXPECT_FALSE(result->done);
    EXPECT_EQ(AppToast::liveMessage(), u"Scheduled time must be in the future"_s);
    EXPECT_EQ(d->hour12(), 10);
    // The barrier does not close it.
    test::pressAt(window.get(), QPoint(5, 5));
    EXPECT_FALSE(result->done);
    // Tomorrow works.
    clickDay(d->findChild<MonthDayGrid *>(), 11);
    EXPECT_EQ(d->selectedDate(), QDate(2024, 5, 11));
    click(d->findChild<QAbstractButton *>(u"setButton"_s));
    flush();
    ASSERT_TRUE(result->done);
    EXPECT_EQ(result->value, std::optional<QDateTime>(at(2024, 5, 11, 10, 30)));
}

// The wheel stands at 12 throughout; only the AM/PM choice decides between hour 0 and hour 12.
// Adding 12 for PM without a special case would turn 12 PM into 24.
TEST_F(PickerDialogTest, TwelveOnTheWheelFollowsAmAndPm)
{
    SchedulePickerDialog d(at(2030, 1, 2, 12, 15));
    EXPECT_EQ(d.composeDateTime().time().hour(), 12);
    d.setIsAm(true);
    EXPECT_EQ(d.composeDateTime().time().hour(), 0);
    d.setIsAm(false);
    EXPECT_EQ(d.composeDateTime().time().hour(), 12);
}

TEST_F(PickerDialogTest, DatePickerReturnsTheChosenDay)
{
    setNow(at(2024, 5, 10, 9, 0));
    auto result = test::watchTask(showCustomDatePicker(window.get(), at(2024, 5, 20, 0, 0)));
    auto *d = openDialog<CustomDatePickerDialog>("datePickerDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->selectedDate(), QDate(2024, 5, 20));
    EXPECT_LE(d->height(), CustomDatePickerDialog::kMaxHeight);
    click(d->findChild<QAbstractButton *>(u"nextMonth"_s));
    // Paging shows another month without choosing a day in it; the selection changes only with the
    // keys below.
    EXPECT_EQ(d->visibleMonth(), QDate(2024, 6, 1));
    auto *grid = d->findChild<MonthDayGrid *>();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Right); // from the 1st to the 2nd
    // Return selects the day under the keyboard cursor but does not close the dialog, so the OK
    // button is still needed.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(d->selectedDate(), QDate(2024, 6, 2));
    // The button has no text of its own, so tests have to look it up by object name and not by its
    // label.
    EXPECT_EQ(d->findChild<QAbstractButton *>(u"okButton"_s)->text().isEmpty(), true);
    click(d->findChild<QAbstractButton *>(u"okButton"_s));
    flush();
    ASSERT_TRUE(result->done);
    EXPECT_EQ(*result->value, std::optional<QDate>(QDate(2024, 6, 2)));
}

TEST_F(PickerDialogTest, DatePickerWithoutBackDatesStartsNoEarlierThanToday)
{
    // A stored date before today must not open the picker outside its range.
    setNow(at(2024, 5, 10, 9, 0));
    // The last two arguments are the back and front flags. With back dates off the range begins
    // today, so the stored 5 January is moved up to 10 May.
    auto result = test::watchTask(
        showCustomDatePicker(window.get(), at(2024, 1, 5, 0, 0), std::nullopt, false, true));
    auto *d = openDialog<CustomDatePickerDialog>("datePickerDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->selectedDate(), QDate(2024, 5, 10));
    // The whole of April lies before the range, so there is no earlier month to page to.
    EXPECT_FALSE(d->findChild<QAbstractButton *>(u"previousMonth"_s)->isEnabled());
    // A day outside the range is ignored even when set by code and not by a click.
    d->selectDate(QDate(2024, 5, 9));
    EXPECT_EQ(d->selectedDate(), QDate(2024, 5, 10));
    click(d->findChild<QAbstractButton *>(u"cancelButton"_s));
    flush();
    ASSERT_TRUE(result->done);
    EXPECT_FALSE(result->value->has_value());
}

TEST_F(PickerDialogTest, TimePickerInInputModeTakesTypedDigits)
{
    auto result = test::watchTask(CalendarUtil::showCustomTimePicker(
        window.get(), QTime(9, 5), TimePickerEntryMode::Input, u"Start Time"_s, false));
    auto *d = openDialog<TimePickerDialog>("timePickerDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLabel *>(u"timePickerTitle"_s)->text(), u"Start Time"_s);
    auto *hour = d->findChild<QLineEdit *>(u"hourInput"_s);
    auto *minute = d->findChild<QLineEdit *>(u"minuteInput"_s);
    ASSERT_NE(hour, nullptr);
    EXPECT_EQ(hour->text(), u"09"_s);
    // With the old digits selected, typing replaces them. A single digit is accepted, so 7 and 45
    // with PM make 19:45.
    hour->selectAll();
    QTest::keyClicks(hour, u"7"_s);
    minute->selectAll();
    QTest::keyClicks(minute, u"45"_s);
    click(d->findChild<QWidget *>(u"pmButton"_s));
    click(d->findChild<QAbstractButton *>(u"okButton"_s));
    flush();
    ASSERT_TRUE(result->done);
    EXPECT_EQ(*result->value, std::optional<QTime>(QTime(19, 45)));
}

TEST_F(PickerDialogTest, TimePickerSpeaksEnglishInBurmese)
{
    // The scope is tied to the application, not to the window, so it outlives the fixture unless
    // it is deleted by hand. The delete at the end keeps Burmese out of the tests that follow.
    auto *scope = new LocalizationScope(qApp);
    scope->setLanguageCode(u"my"_s);
    auto result = test::watchTask(CalendarUtil::showCustomTimePicker(window.get()));
    auto *d = openDialog<TimePickerDialog>("timePickerDialog");
    ASSERT_NE(d, nullptr);
    // Called with the window alone, the picker uses 24 hours and starts at 00:00.
    EXPECT_TRUE(d->uses24HourFormat());
    EXPECT_EQ(d->findChild<QLabel *>(u"timePickerTitle"_s)->text(), u"Select time"_s);
    EXPECT_EQ(d->currentTime(), QTime(0, 0));
    click(d->findChild<QAbstractButton *>(u"cancelButton"_s));
    flush();
    EXPECT_TRUE(result->done);
    delete scope;
}

// --- The clock face ----------------------------------------------------------

QPoint pointOf(const TimeDial &dial, int value)
{
    return dial.positionOf(value).toPoint();
}

TEST_F(PickerDialogTest, DialTakesTheHourThenTheMinuteByMouse)
{
    // hasFocus is true only in an active window, so the check on the starting focus needs this.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto result = test::watchTask(CalendarUtil::showCustomTimePicker(
        window.get(), QTime(9, 5), TimePickerEntryMode::Dial, std::nullopt, false));
    auto *d = openDialog<TimePickerDialog>("timePickerDialog");
    ASSERT_NE(d, nullptr);
    TimeDial *dial = d->dial();
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->mode(), TimeDial::Mode::Hour);
    EXPECT_EQ(dial->hour(), 9);
    EXPECT_TRUE(dial->hasFocus()) << "the keyboard starts on the face";

    QTest::mouseClick(dial, Qt::LeftButton, {}, pointOf(*dial, 3));
    EXPECT_EQ(dial->hour(), 3);
    EXPECT_EQ(dial->mode(), TimeDial::Mode::Minute) << "letting go of an hour turns to minutes";
    EXPECT_EQ(d->findChild<QWidget *>(u"hourBox"_s)->accessibleDescription(), u"03"_s);

    // A drag sweeps the hand; where it is let go counts.
    QTest::mousePress(dial, Qt::LeftButton, {}, pointOf(*dial, 10));
    EXPECT_EQ(dial->minute(), 10);
    // Built by hand to describe a drag: no button changed in this event, but the left one is held
    // down.
    QMouseEvent move(QEvent::MouseMove, QPointF(pointOf(*dial, 44)),
                     dial->mapToGlobal(QPointF(pointOf(*dial, 44))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(dial, &move);
    EXPECT_EQ(dial->minute(), 44);
    // The release lies one minute further than the last move, which shows that the hand follows
    // the release point too. Unlike the hour, a minute does not turn the face.
    QTest::mouseRelease(dial, Qt::LeftButton, {}, pointOf(*dial, 45));
    EXPECT_EQ(dial->minute(), 45);
    EXPECT_EQ(dial->mode(), TimeDial::Mode::Minute);

    click(d->findChild<QWidget *>(u"pmButton"_s));
    click(d->findChild<QWidget *>(u"hourBox"_s));
    EXPECT_EQ(dial->mode(), TimeDial::Mode::Hour) << "the hour box turns the face back";
    click(d->findChild<QAbstractButton *>(u"okButton"_s));
    flush();
    ASSERT_TRUE(result->done);
    // The 3 picked on the face was AM; PM makes it 15, and the minute from the drag stays while
    // the face is turned back.
    EXPECT_EQ(*result->value, std::optional<QTime>(QTime(15, 45)));
}

TEST_F(PickerDialogTest, TwentyFourHourFaceHasAnInnerRing)
{
    // The dial is never shown, so no layout gives it a size; it is resized by hand because
    // positions and hits depend on it.
    TimeDial dial(true);
    dial.resize(256, 256);
    const QPoint top = dial.positionOf(0).toPoint();
    // 12 and 0 both lie at the top, so the angle alone cannot tell them apart and the distance
    // from the centre has to decide. Each check sends a value to its position and back.
    EXPECT_EQ(dial.valueAt(dial.positionOf(12)), 12) << "outer top";
    EXPECT_EQ(dial.valueAt(top), 0) << "inner top is 00";
    EXPECT_EQ(dial.valueAt(dial.positionOf(13)), 13);
    EXPECT_EQ(dial.valueAt(dial.positionOf(1)), 1);
    EXPECT_EQ(dial.valueAt(dial.positionOf(23)), 23);
    EXPECT_FALSE(dial.valueAt(QPointF(128, 128)).has_value()) << "the centre picks nothing";
    QTest::mouseClick(&dial, Qt::LeftButton, {}, dial.positionOf(18).toPoint());
    EXPECT_EQ(dial.hour(), 18);
}

struct DialKeyCase {
    const char *name;
    bool use24;
    TimeDial::Mode mode;
    int start;
    Qt::Key key;
    int expected;
};

class DialKeys
    : public test::UiKitTest
    , public ::testing::WithParamInterface<DialKeyCase> {};

// The mode is set first, so that the start value and the key act on the same face. Hours wrap
// within 1 to 12 or 0 to 23 depending on the format, minutes within 0 to 59. Page Up adds five
// minutes and wraps as well: 58 + 5 = 63, which becomes 3.
TEST_P(DialKeys, StepWrapAndJump)
{
    const DialKeyCase &c = GetParam();
    TimeDial dial(c.use24);
    dial.setMode(c.mode);
    if (c.mode == TimeDial::Mode::Hour)
        dial.setHour(c.start);
    else
        dial.setMinute(c.start);
    QTest::keyClick(&dial, c.key);
    EXPECT_EQ(c.mode == TimeDial::Mode::Hour ? dial.hour() : dial.minute(), c.expected);
    EXPECT_EQ(dial.mode(), c.mode) << "stepping keeps the face";
}

INSTANTIATE_TEST_SUITE_P(
    Picker, DialKeys,
    ::testing::Values(
        DialKeyCase{"hour_up", false, TimeDial::Mode::Hour, 9, Qt::Key_Up, 10},
        DialKeyCase{"hour_right", false, TimeDial::Mode::Hour, 9, Qt::Key_Right, 10},
        DialKeyCase{"hour_12_up_wraps_to_1", false, TimeDial::Mode::Hour, 12, Qt::Key_Up, 1},
        DialKeyCase{"hour_1_down_wraps_to_12", false, TimeDial::Mode::Hour, 1, Qt::Key_Down, 12},
        DialKeyCase{"hour_24_0_left_wraps_to_23", true, TimeDial::Mode::Hour, 0, Qt::Key_Left, 23},
        DialKeyCase{"hour_home_12h", false, TimeDial::Mode::Hour, 7, Qt::Key_Home, 1},
        DialKeyCase{"hour_end_12h", false, TimeDial::Mode::Hour, 7, Qt::Key_End, 12},
        DialKeyCase{"hour_home_24h", true, TimeDial::Mode::Hour, 7, Qt::Key_Home, 0},
        DialKeyCase{"hour_end_24h", true, TimeDial::Mode::Hour, 7, Qt::Key_End, 23},
        DialKeyCase{"minute_59_up_wraps_to_0", false, TimeDial::Mode::Minute, 59, Qt::Key_Up, 0},
        DialKeyCase{"minute_0_down_wraps_to_59", true, TimeDial::Mode::Minute, 0, Qt::Key_Down, 59},
        DialKeyCase{"minute_page_up", false, TimeDial::Mode::Minute, 58, Qt::Key_PageUp, 3},
        DialKeyCase{"minute_home", false, TimeDial::Mode::Minute, 30, Qt::Key_Home, 0},
        DialKeyCase{"minute_end", false, TimeDial::Mode::Minute, 30, Qt::Key_End, 59}),
    test::CaseName{});

// Enter has two meanings, depending on the face: on hours it turns to minutes, on minutes it
// confirms. Up makes 8 into 9 and Down makes 15 into 14, hence 09:14. Return and the keypad's
// Enter are each used once, as Qt has separate codes for them.
TEST_F(PickerDialogTest, EnterTurnsToMinutesThenConfirms)
{
    auto result = test::watchTask(CalendarUtil::showCustomTimePicker(window.get(), QTime(8, 15)));
    auto *d = openDialog<TimePickerDialog>("timePickerDialog");
    ASSERT_NE(d, nullptr);
    TimeDial *dial = d->dial();
    EXPECT_EQ(d->findChild<QWidget *>(u"amButton"_s), nullptr) << "no AM/PM on 24 hours";
    QTest::keyClick(dial, Qt::Key_Up);
    QTest::keyClick(dial, Qt::Key_Return);
    EXPECT_EQ(dial->mode(), TimeDial::Mode::Minute);
    EXPECT_FALSE(result->done);
    QTest::keyClick(dial, Qt::Key_Down);
    QTest::keyClick(dial, Qt::Key_Enter);
    flush();
    ASSERT_TRUE(result->done);
    EXPECT_EQ(*result->value, std::optional<QTime>(QTime(9, 14)));
}

// --- The fields ------------------------------------------------------------

class PickerFieldTest : public PickerDialogTest {
protected:
    // Puts the field on a page of its own above the fixture's first one. The page owns the field,
    // so the returned pointer is good as long as the page lives.
    template <class T>
    T *mount(T *field)
    {
        auto *page = new QWidget;
        auto *col = new QVBoxLayout(page);
        field->setParent(page);
        col->addWidget(field);
        col->addStretch(1);
        test::watch(window->push(page));
        flush();
        return field;
    }
};

TEST_F(PickerFieldTest, DateFieldShowsTheValueAndReportsAPick)
{
    setNow(at(2024, 5, 10, 9, 0));
    std::optional<QDate> changed;
    CommonDatePicker::Options o;
    o.hint = u"Due date"_s;
    // The callback writes to a local of the test, so it must not run after the test body has
    // ended.
    o.onChanged = [&](QDate d) { changed = d; };
    auto *field = mount(new CommonDatePicker(o));
    EXPECT_EQ(field->field()->shownText(), u"Due date"_s);
    EXPECT_EQ(field->field()->height(), 40);
    click(field->field());
    auto *d = openDialog<CustomDatePickerDialog>("datePickerDialog");
    ASSERT_NE(d, nullptr);
    clickDay(d->findChild<MonthDayGrid *>(), 12);
    click(d->findChild<QAbstractButton *>(u"okButton"_s));
    flush();
    EXPECT_EQ(changed, QDate(2024, 5, 12));
    // The field shows what the caller sets back.
    EXPECT_EQ(field->field()->shownText(), u"Due date"_s);
    field->setValue(QDate(2024, 5, 12));
    EXPECT_EQ(field->field()->shownText(), u"12-05-2024"_s);
}

TEST_F(PickerFieldTest, CancelIconWithoutOnClearDoesNothing)
{
    int opened = 0;
    CommonDatePicker::Options o;
    o.value = QDate(2024, 5, 12);
    auto *field = mount(new CommonDatePicker(o));
    // Counts taps to show that a click on the icon is not passed on as a tap on the field, which
    // would open the dialog.
    QObject::connect(field->field(), &PickerField::tapped, field, [&] { ++opened; });
    click(field->field(), field->field()->iconRect().center());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(window->findChild<CustomDatePickerDialog *>(), nullptr);
    EXPECT_EQ(field->value(), QDate(2024, 5, 12));
}

TEST_F(PickerFieldTest, TimeFieldClearsAndOpensByKeyboard)
{
    bool cleared = false;
    CommonTimePicker::Options o;
    o.hint = u"Start Time"_s;
    o.value = QTime(14, 5);
    o.onClear = [&] { cleared = true; };
    auto *field = mount(new CommonTimePicker(o));
    EXPECT_EQ(field->field()->shownText(), u"2:05 PM"_s);
    // The callback only sets a flag and nobody clears the field, so its value stays. That is why
    // the dialog below still opens on 14:05.
    click(field->field(), field->field()->iconRect().center());
    EXPECT_TRUE(cleared);
    field->field()->setFocus();
    // Return on the focused field opens the dialog just as a click would, here in the 12-hour
    // format that the field shows.
    QTest::keyClick(field->field(), Qt::Key_Return);
    auto *d = openDialog<TimePickerDialog>("timePickerDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->uses24HourFormat());
    EXPECT_EQ(d->currentTime(), QTime(14, 5));
    click(d->findChild<QAbstractButton *>(u"cancelButton"_s));
}

} // namespace
} // namespace tavrin
