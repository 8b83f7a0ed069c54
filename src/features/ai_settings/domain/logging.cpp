/*
 * Defines the general AI settings log category, with debug messages off by default.
 */
#include "features/ai_settings/domain/logging.h"

Q_LOGGING_CATEGORY(lcAiSettings, "tavrin.ai_settings", QtInfoMsg)
