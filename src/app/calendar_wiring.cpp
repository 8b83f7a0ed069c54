/*
 * Registers the Google Calendar socket router with the area registry, under the calendar area's
 * name.
 */
#include "app/calendar_wiring.h"

#include "app/root/area_registry.h"
#include "features/calendar/data/google_calendar_socket_router.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void addCalendarRows(AreaRegistry &rows)
{
    rows.addSocketRouter(u"calendar"_s, googleCalendarSocketProvider);
}

} // namespace tavrin
