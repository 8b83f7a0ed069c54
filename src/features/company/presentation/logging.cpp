/*
 * Defines the company screens' log category, with debug messages off by default.
 */
#include "features/company/presentation/logging.h"

Q_LOGGING_CATEGORY(lcCompanyView, "tavrin.company.view", QtInfoMsg)
