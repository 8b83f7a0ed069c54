/*
 * Defines this folder's logging category; debug output stays off by default.
 */
#include "features/auth/presentation/logging.h"

Q_LOGGING_CATEGORY(lcAuthPresentation, "tavrin.auth.presentation", QtInfoMsg)
