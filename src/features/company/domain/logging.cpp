/*
 * Defines the company domain's three log categories, with messages below info level off by
 * default.
 */
#include "features/company/domain/logging.h"

Q_LOGGING_CATEGORY(lcCompanyList, "tavrin.company.list", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCompanySwitch, "tavrin.company.switch", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCompanySettings, "tavrin.company.settings", QtInfoMsg)
