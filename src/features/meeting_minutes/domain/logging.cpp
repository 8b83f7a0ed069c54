/*
 * Defines the state log category; its debug messages are off by default.
 */
#include "features/meeting_minutes/domain/logging.h"

Q_LOGGING_CATEGORY(lcMeetingMinuteState, "tavrin.meeting_minutes.state", QtInfoMsg)
