/*
 * Defines the report page's log category, with debug messages off by default.
 */
#include "features/chat/presentation/report_page/report_page_logging.h"

Q_LOGGING_CATEGORY(lcReportPage, "tavrin.report.page", QtInfoMsg)
