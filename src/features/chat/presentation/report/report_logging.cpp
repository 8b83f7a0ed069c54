/*
 * Defines the report notifiers' log category, with debug messages off by default.
 */
#include "features/chat/presentation/report/report_logging.h"

Q_LOGGING_CATEGORY(lcReportState, "tavrin.chat.report", QtInfoMsg)
