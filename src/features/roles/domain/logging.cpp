/*
 * Defines the logging category for role state, silent below info by default.
 */
#include "features/roles/domain/logging.h"

Q_LOGGING_CATEGORY(lcRoleState, "tavrin.roles.state", QtInfoMsg)
