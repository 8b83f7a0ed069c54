/*
 * Defines a Qt logging category whose debug messages are off by default.
 */
#include "features/ai_settings/presentation/logging.h"

Q_LOGGING_CATEGORY(lcAiSettingsView, "tavrin.ai_settings.view", QtInfoMsg)
