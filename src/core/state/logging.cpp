/*
 * Defines the container's log category; debug messages are off by default.
 */
#include "core/state/logging.h"

Q_LOGGING_CATEGORY(lcProviderContainer, "tavrin.state.container", QtInfoMsg)
