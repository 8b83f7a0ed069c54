/*
 * Defines the company requests' log category, with debug messages off by default.
 */
#include "features/company/data/logging.h"

Q_LOGGING_CATEGORY(lcCompanyRemote, "tavrin.company.remote", QtInfoMsg)
