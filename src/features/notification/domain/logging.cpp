/*
 * Defines the model and state log categories, enabled from info level up.
 */
#include "features/notification/domain/logging.h"

Q_LOGGING_CATEGORY(lcNotificationModel, "tavrin.notification.model", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNotificationState, "tavrin.notification.state", QtInfoMsg)
