/*
 * Sizes the breadcrumb ring here, where ErrorReportOptions is a complete type.
 */
#include "error_reporter/scope/scope.h"

#include "error_reporter/options/error_report_options.h"

namespace tavrin {

Scope::Scope(const ErrorReportOptions &options)
    : m_breadcrumbs(options.maxBreadcrumbs)
{
}

} // namespace tavrin
