/*
 * Defines the app services' logging categories; their debug messages stay off unless logging rules
 * enable them.
 */
#include "app/services/logging.h"

Q_LOGGING_CATEGORY(lcAppLocale, "tavrin.app.locale", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAppLinks, "tavrin.app.links", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAppShare, "tavrin.app.share", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAppInstance, "tavrin.app.instance", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAppUpdate, "tavrin.app.update", QtInfoMsg)
