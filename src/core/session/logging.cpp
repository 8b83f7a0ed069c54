/*
 * Defines the session scope's logging category, by default silent below info level.
 */
#include "core/session/logging.h"

Q_LOGGING_CATEGORY(lcSessionScope, "tavrin.session.scope", QtInfoMsg)
