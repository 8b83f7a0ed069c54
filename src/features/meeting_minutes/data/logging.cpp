/*
 * Defines the log category, with debug lines off by default.
 */
#include "features/meeting_minutes/data/logging.h"

Q_LOGGING_CATEGORY(lcMeetingMinuteData, "tavrin.meeting_minutes.data", QtInfoMsg)
