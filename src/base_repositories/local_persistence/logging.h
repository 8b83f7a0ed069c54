/*
 * Declares the log categories that the storage code shares.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAppDatabase)
Q_DECLARE_LOGGING_CATEGORY(lcDatabaseRelocation)
Q_DECLARE_LOGGING_CATEGORY(lcDatabaseDao)
Q_DECLARE_LOGGING_CATEGORY(lcFileCache)
