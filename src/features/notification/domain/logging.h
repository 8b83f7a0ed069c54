/*
 * Declares the log categories that the domain's sources write to.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNotificationModel)
Q_DECLARE_LOGGING_CATEGORY(lcNotificationState)
