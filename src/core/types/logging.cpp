/*
 * Defines a logging category that is silent below info level by default.
 */
#include "core/types/logging.h"

Q_LOGGING_CATEGORY(lcApiEnvelope, "tavrin.core.api_envelope", QtInfoMsg)
