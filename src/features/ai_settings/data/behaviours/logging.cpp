/*
 * Defines the behaviour requests' log category; debug messages are off by default.
 */
#include "features/ai_settings/data/behaviours/logging.h"

Q_LOGGING_CATEGORY(lcAiBehaviourRemote, "tavrin.ai_settings.behaviours.remote", QtInfoMsg)
