#include "features/auth/data/logging.h"

Q_LOGGING_CATEGORY(lcAuthRepo, "tavrin.auth.repo", QtInfoMsg)
