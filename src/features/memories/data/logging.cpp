/*
 * Defines the memory data logging category, with debug output off by default.
 */
#include "features/memories/data/logging.h"

Q_LOGGING_CATEGORY(lcCoreMemoryData, "tavrin.memories.data", QtInfoMsg)
