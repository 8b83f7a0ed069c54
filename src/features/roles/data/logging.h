/*
 * Declares the logging categories that the role data sources write to.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRoleRemote)
Q_DECLARE_LOGGING_CATEGORY(lcRoleRepo)
