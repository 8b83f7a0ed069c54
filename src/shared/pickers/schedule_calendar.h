#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tavrin {

/// One cell of a month grid: a leading blank, or a day of the month.
struct MonthDayCell {
    std::optional<int> day;
    bool selected = false;
    /// Shown dimmed and not choosable.
    bool disabled = false;
    bool operator==(const MonthDayCell &) const = default;
};

/// The calendar arithmetic behind the date and schedule pickers, on local
/// dates and times. Weeks run Sunday to Saturday.
class ScheduleCalendar final {
public:
    ScheduleCalendar() = delete;

    /// The next full or half hour strictly after `t` (seconds dropped first):
    /// 10:00 → 10:30, 10:29:59 → 10:30, 23:45 → 00:00 of the next day.
    [[nodiscard]] static QDateTime nearestNextHalfHour(const QDateTime &t);

    /// The grid of `month`'s days (any day of the month names it): as many
    /// blanks as the first day's weekday counted from Sunday, then one cell
    /// per day. `disabled` tells which days cannot be chosen.
    [[nodiscard]] static QList<MonthDayCell> monthCells(QDate month, std::optional<QDate> selected,
                                                        const std::function<bool(QDate)> &disabled);

    /// 0..23 on a 12-hour clock: 1..12, with 0 shown as 12.
    [[nodiscard]] static int hour12(int hour24);
    /// Back to 0..23: 12 AM is 0, 12 PM is 12.
    [[nodiscard]] static int hour24(int hour12, bool isAm);
    /// The local moment of `date` at the 12-hour time, seconds zero.
    [[nodiscard]] static QDateTime compose(QDate date, int hour12, int minute, bool isAm);

    /// The first day of the month before / after `month`'s.
    [[nodiscard]] static QDate previousMonth(QDate month);
    [[nodiscard]] static QDate nextMonth(QDate month);

    /// "01".."12" style: the number padded to two digits.
    [[nodiscard]] static QString pad(int n);
};

} // namespace tavrin
