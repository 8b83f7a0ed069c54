/*
 * Declares the logging categories that socket sources share.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcReverbService)
Q_DECLARE_LOGGING_CATEGORY(lcReverbAuth)
Q_DECLARE_LOGGING_CATEGORY(lcSocketPayload)
Q_DECLARE_LOGGING_CATEGORY(lcSocketCheck)
