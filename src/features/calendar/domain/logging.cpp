/*
 * Defines the calendar link's log category, with debug messages off by default.
 */
#include "features/calendar/domain/logging.h"

Q_LOGGING_CATEGORY(lcGoogleCalendar, "tavrin.calendar.google", QtInfoMsg)
