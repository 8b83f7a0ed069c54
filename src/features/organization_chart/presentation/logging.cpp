/*
 * Defines the organisation feature's three logging categories, which let info messages and above
 * through by default.
 */
#include "features/organization_chart/presentation/logging.h"

Q_LOGGING_CATEGORY(lcDepartmentForm, "tavrin.organization.form", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDepartmentMembers, "tavrin.organization.members", QtInfoMsg)
Q_LOGGING_CATEGORY(lcOrganizationChart, "tavrin.organization.chart", QtInfoMsg)
