/*
 * Stateless date and time arithmetic for the pickers: month grids, month steps and conversion
 * between 12-hour and 24-hour clocks.
 */
#include "shared/pickers/schedule_calendar.h"

namespace tavrin {

QDateTime ScheduleCalendar::nearestNextHalfHour(const QDateTime &t)
{
    const QTime time = t.time();
    const QDateTime floored(t.date(), QTime(time.hour(), time.minute()), t.timeSpec());
    // Adds between 1 and 30 minutes: 10:10 gets 30 - 10 = 20, while 10:30 gets 30 - 0 = 30 and
    // becomes 11:00.
    return floored.addSecs(qint64(30 - time.minute() % 30) * 60);
}

QList<MonthDayCell> ScheduleCalendar::monthCells(QDate month, std::optional<QDate> selected,
                                                 const std::function<bool(QDate)> &disabled)
{
    const QDate first(month.year(), month.month(), 1);
    QList<MonthDayCell> cells;
    // dayOfWeek: Monday 1 .. Sunday 7; a Sunday start has no blanks.
    const int blanks = first.dayOfWeek() % 7;
    for (int i = 0; i < blanks; ++i)
        cells.append(MonthDayCell{});
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        const QDate date(first.year(), first.month(), d);
        // An empty rule disables nothing, and the check before the call keeps an empty function
        // from being invoked.
        cells.append(MonthDayCell{d, selected && *selected == date, disabled && disabled(date)});
    }
    return cells;
}

int ScheduleCalendar::hour12(int hour24)
{
    // 13 becomes 1, while 0 and 12 both leave remainder 0 and show as 12.
    const int h = hour24 % 12;
    return h == 0 ? 12 : h;
}

int ScheduleCalendar::hour24(int hour12, bool isAm)
{
    // The remainder turns 12 into 0 before the afternoon's 12 is added: 8 PM gives 8 + 12 = 20.
    return hour12 % 12 + (isAm ? 0 : 12);
}

QDateTime ScheduleCalendar::compose(QDate date, int hour12Value, int minute, bool isAm)
{
    return QDateTime(date, QTime(hour24(hour12Value, isAm), minute), Qt::LocalTime);
}

QDate ScheduleCalendar::previousMonth(QDate month)
{
    // Starting from the 1st avoids clamping at a short month's end, so 31 March gives 1 February.
    return QDate(month.year(), month.month(), 1).addMonths(-1);
}

QDate ScheduleCalendar::nextMonth(QDate month)
{
    return QDate(month.year(), month.month(), 1).addMonths(1);
}

QString ScheduleCalendar::pad(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

} // namespace tavrin
