#pragma once

#include <QList>
#include <QString>

namespace tavrin {

/// The days of the week, Sunday first.
enum class WeekDay : quint8 { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

QList<WeekDay> allWeekDays();
/// The label beside the day's tick box ("Sunday" ... "Saturday").
QString label(WeekDay day);
/// The day's code in a recurrence rule's "by_day" list ("sun" ... "sat").
QString ruleCode(WeekDay day);
QString toString(WeekDay day);

} // namespace tavrin
