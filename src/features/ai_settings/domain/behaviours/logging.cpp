/*
 * Defines the log category of the persona code, with debug messages off by default.
 */
#include "features/ai_settings/domain/behaviours/logging.h"

Q_LOGGING_CATEGORY(lcAiBehaviours, "tavrin.ai_settings.behaviours", QtInfoMsg)
