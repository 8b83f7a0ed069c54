/*
 * Defines the log category of notification data, enabled from info level up.
 */
#include "features/notification/data/logging.h"

Q_LOGGING_CATEGORY(lcNotificationData, "tavrin.notification.data", QtInfoMsg)
