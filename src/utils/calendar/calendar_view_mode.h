#pragma once

#include <QList>
#include <QString>

namespace tavrin {

enum class CalendarViewMode : quint8 { Daily, Weekly, Monthly };

QList<CalendarViewMode> allCalendarViewModes();
QString toString(CalendarViewMode mode);

} // namespace tavrin
