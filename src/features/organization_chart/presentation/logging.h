/*
 * Declares the logging categories that the feature's source files share.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDepartmentForm)
Q_DECLARE_LOGGING_CATEGORY(lcDepartmentMembers)
Q_DECLARE_LOGGING_CATEGORY(lcOrganizationChart)
