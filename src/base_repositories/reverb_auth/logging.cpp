/*
 * Defines the tavrin.socket.auth log category, with debug messages off by default.
 */
#include "base_repositories/reverb_auth/logging.h"

Q_LOGGING_CATEGORY(lcReverbAuth, "tavrin.socket.auth", QtInfoMsg)
