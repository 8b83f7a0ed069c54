/*
 * Turns route pushes and pops into navigation breadcrumbs. Both handlers put their two routes in
 * from/to order and pass them to one helper, which reads the reporter's current options on each
 * call, builds the breadcrumb, adds it and then updates the scope's transaction.
 */
#include "error_reporter/integrations/report_navigator_observer.h"

#include "core/time/clock.h"
#include "error_reporter/api/error_report.h"
#include "error_reporter/model/report_json.h"
#include "error_reporter/options/error_report_options.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

std::optional<QString> routeName(const QObject *route)
{
    if (!route || route->objectName().isEmpty())
        return std::nullopt;
    return route->objectName();
}

// A missing name becomes JSON null, so the from and to keys are present in every navigation
// breadcrumb.
ReportValue nameValue(const std::optional<QString> &name)
{
    return name ? ReportValue(utf8(*name)) : ReportValue(nullptr);
}

void recordNavigation(const QObject *from, const char *op, const QObject *to)
{
    const ErrorReportOptions *options = ErrorReport::currentOptions();
    if (!options || !options->enabled || !options->enableBreadcrumbs ||
        !options->navigationBreadcrumbs)
        return;
    const std::optional<QString> fromName = routeName(from);
    const std::optional<QString> toName = routeName(to);
    ReportBreadcrumb crumb;
    crumb.type = u"navigation"_s;
    crumb.category = u"navigation"_s;
    crumb.level = ReportLevel::Info;
    ReportMap data = ReportMap::object();
    data["from"] = nameValue(fromName);
    data["to"] = nameValue(toName);
    data["op"] = op;
    crumb.data = std::move(data);
    const Clock *clock = ErrorReport::clock();
    // Without a clock the breadcrumb is still added, carrying a default-constructed Instant.
    crumb.timestamp = clock ? clock->now() : Instant();
    ErrorReport::addBreadcrumb(std::move(crumb));
    // A destination without a name leaves the transaction untouched.
    if (toName)
        ErrorReport::configureScope([&](Scope &scope) { scope.transaction = *toName; });
}

} // namespace

ReportNavigatorObserver::ReportNavigatorObserver(QObject *parent)
    : QObject(parent)
{
}

ReportNavigatorObserver::~ReportNavigatorObserver() = default;

void ReportNavigatorObserver::didPush(QObject *route, QObject *previous)
{
    recordNavigation(previous, "push", route);
}

// The popped route is the origin: popping "details" to reveal "home" records from "details" to
// "home" and sets the transaction to "home".
void ReportNavigatorObserver::didPop(QObject *route, QObject *revealed)
{
    recordNavigation(route, "pop", revealed);
}

} // namespace tavrin

#include "moc_report_navigator_observer.cpp"
