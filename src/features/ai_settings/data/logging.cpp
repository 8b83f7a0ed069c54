/*
 * Defines the AI settings remote log category, without debug by default.
 */
#include "features/ai_settings/data/logging.h"

Q_LOGGING_CATEGORY(lcAiApiRemote, "tavrin.ai_settings.remote", QtInfoMsg)
