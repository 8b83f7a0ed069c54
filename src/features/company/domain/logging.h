/*
 * Declares the company domain's log categories, whose names and levels are set in logging.cpp.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCompanyList)
Q_DECLARE_LOGGING_CATEGORY(lcCompanySwitch)
Q_DECLARE_LOGGING_CATEGORY(lcCompanySettings)
