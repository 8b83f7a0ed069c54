/*
 * Declares the logging categories for the sources that log to them.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFakeService)
Q_DECLARE_LOGGING_CATEGORY(lcFakePusher)
