#pragma once

#include <QList>
#include <QString>

namespace tavrin {

/// The status filter of the event list.
enum class CalendarEventStatus : quint8 { Scheduled };

QList<CalendarEventStatus> allCalendarEventStatuses();
/// Sent as the "status" query parameter of the event list request.
QString apiCode(CalendarEventStatus status);
QString toString(CalendarEventStatus status);

} // namespace tavrin
