/*
 * Defines the device repository's logging category, with debug messages off by default.
 */
#include "core/device/logging.h"

Q_LOGGING_CATEGORY(lcDeviceRepository, "tavrin.device.repository", QtInfoMsg)
