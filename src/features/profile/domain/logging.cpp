/*
 * Defines the profile log category; debug messages are off by default.
 */
#include "features/profile/domain/logging.h"

Q_LOGGING_CATEGORY(lcProfile, "tavrin.profile", QtInfoMsg)
