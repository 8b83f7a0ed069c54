/*
 * Defines the Office readers' logging category, enabled from info level by default.
 */
#include "utils/office_documents/office_logging.h"

Q_LOGGING_CATEGORY(lcOfficeDocuments, "tavrin.utils.officedocuments", QtInfoMsg)
