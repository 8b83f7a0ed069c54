/*
 * Defines the preferences log category; debug messages are off by default.
 */
#include "core/prefs/logging.h"

Q_LOGGING_CATEGORY(lcPrefs, "tavrin.prefs", QtInfoMsg)
