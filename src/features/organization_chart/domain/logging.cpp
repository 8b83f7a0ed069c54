/*
 * Defines the organization state's logging category, enabled from info level upward by default.
 */
#include "features/organization_chart/domain/logging.h"

Q_LOGGING_CATEGORY(lcOrganizationState, "tavrin.organization.state", QtInfoMsg)
