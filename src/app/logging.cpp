/*
 * Defines the app layer's logging categories, each dropping debug messages unless a logging rule
 * enables them.
 */
#include "app/logging.h"

Q_LOGGING_CATEGORY(lcAppStart, "tavrin.app.start", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAppCleaners, "tavrin.app.cleaners", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAppErrorReport, "tavrin.app.errorreport", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAppPush, "tavrin.app.push", QtInfoMsg)
