/*
 * Defines both auth log categories; debug messages are off by default.
 */
#include "features/auth/domain/logging.h"

Q_LOGGING_CATEGORY(lcAuthSession, "tavrin.auth.session", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAuthFlow, "tavrin.auth.flow", QtInfoMsg)
