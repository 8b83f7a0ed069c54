/*
 * Defines the organization data source's logging category, enabled from info upwards.
 */
#include "features/organization_chart/data/logging.h"

Q_LOGGING_CATEGORY(lcOrganizationRemote, "tavrin.organization.remote", QtInfoMsg)
