/*
 * Defines the notification views' logging category, with debug messages off by default.
 */
#include "features/notification/presentation/logging.h"

Q_LOGGING_CATEGORY(lcNotificationView, "tavrin.notification.view", QtInfoMsg)
