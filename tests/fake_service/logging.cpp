/*
 * Defines both logging categories, with debug messages off by default.
 */
#include "fake_service/logging.h"

Q_LOGGING_CATEGORY(lcFakeService, "tavrin.test.fake_service", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFakePusher, "tavrin.test.fake_pusher", QtInfoMsg)
