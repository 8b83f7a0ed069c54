/*
 * Defines the settings log categories, with debug messages off by default.
 */
#include "features/settings/domain/logging.h"

Q_LOGGING_CATEGORY(lcSettings, "tavrin.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettingsHydration, "tavrin.settings.hydration", QtInfoMsg)
