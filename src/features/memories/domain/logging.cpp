/*
 * Defines one log category whose debug messages are off by default.
 */
#include "features/memories/domain/logging.h"

Q_LOGGING_CATEGORY(lcCoreMemoryState, "tavrin.memories.state", QtInfoMsg)
