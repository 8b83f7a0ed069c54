/*
 * Defines both upload log categories; info messages and above are enabled by default.
 */
#include "features/uploads/data/logging.h"

Q_LOGGING_CATEGORY(lcQxUploader, "tavrin.uploads.client", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFileUploadRepo, "tavrin.uploads.repo", QtInfoMsg)
