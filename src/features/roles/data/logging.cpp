/*
 * Defines the role data layer's two logging categories, silent below info by default.
 */
#include "features/roles/data/logging.h"

Q_LOGGING_CATEGORY(lcRoleRemote, "tavrin.roles.remote", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRoleRepo, "tavrin.roles.repo", QtInfoMsg)
