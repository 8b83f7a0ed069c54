/*
 * Declares the auth log categories for the sources that log.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAuthSession)
Q_DECLARE_LOGGING_CATEGORY(lcAuthFlow)
