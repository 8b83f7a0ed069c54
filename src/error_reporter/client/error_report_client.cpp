/*
 * Prepares an event for storage and passes it to the transport. captureEvent() calls prepare(),
 * which merges the scope, fills release, dist and environment from the options, marks frames and
 * applies the ignore patterns, in that order. Throughout, what the event already carries wins over
 * the scope, and the scope over the options. An ignored event and a failed one both end as an
 * empty id; only the log tells them apart.
 */
#include "error_reporter/client/error_report_client.h"

#include "error_reporter/client/capture_mark.h"
#include "error_reporter/client/report_transport.h"
#include "error_reporter/logging.h"
#include "error_reporter/options/error_report_options.h"
#include "error_reporter/scope/scope.h"

#include <chrono>

using namespace Qt::StringLiterals;

namespace tavrin {

// Defined out of line as the interface's only virtual function that is neither pure nor inline,
// which ties its vtable to this source file on Itanium-ABI compilers.
ReportTransport::~ReportTransport() = default;

namespace {

// Named contexts are set from the scope first, so the event's value for the same name wins. The
// typed ones are taken whole: an event with its own device gets no fields from the scope's device.
ReportContexts mergeContexts(const ReportContexts &event, const ReportContexts &scope)
{
    ReportContexts out;
    for (const auto &[name, value] : scope.contexts)
        out.contexts.set(name, value);
    for (const auto &[name, value] : event.contexts)
        out.contexts.set(name, value);
    out.device = event.device ? event.device : scope.device;
    out.app = event.app ? event.app : scope.app;
    out.os = event.os ? event.os : scope.os;
    out.runtime = event.runtime ? event.runtime : scope.runtime;
    out.culture = event.culture ? event.culture : scope.culture;
    return out;
}

ReportEvent mergeScope(ReportEvent event, const Scope &scope)
{
    OrderedMap<QString> tags = scope.tags();
    for (const auto &[key, value] : event.tags)
        tags.set(key, value);
    event.tags = std::move(tags);
    // The event's map replaces the scope's whole map for the same key.
    OrderedMap<ReportMap> structured = scope.structuredTags();
    for (const auto &[key, value] : event.structuredTags)
        structured.set(key, value);
    event.structuredTags = std::move(structured);
    // Breadcrumbs are not combined: one breadcrumb on the event is enough to keep out all of the
    // scope's.
    if (event.breadcrumbs.empty())
        event.breadcrumbs = scope.breadcrumbs();
    event.contexts = mergeContexts(event.contexts, scope.contexts);
    if (!event.user)
        event.user = scope.user;
    if (!event.transaction)
        event.transaction = scope.transaction;
    return event;
}

bool startsWithEither(const QString &prefix, const QString &a, const QString &b)
{
    return a.startsWith(prefix) || b.startsWith(prefix);
}

} // namespace

ErrorReportClientImpl::ErrorReportClientImpl(const ErrorReportOptions &options,
                                             ReportTransport &transport)
    : m_options(options)
    , m_transport(transport)
{
}

// Exclusion is tested first, so a frame that matches both lists is not in-app. The module is
// compared with "package:" in front: for module "libfoo.so" the prefix "package:libfoo" matches,
// while "libfoo" can match only through the path.
bool ErrorReportClientImpl::frameInApp(const ReportStackFrame &frame) const
{
    const QString moduleText =
        frame.module ? u"package:"_s + *frame.module : frame.absPath.value_or(QString());
    const QString pathText = frame.absPath.value_or(QString());
    for (const QString &prefix : m_options.notInAppPrefixes) {
        if (startsWithEither(prefix, moduleText, pathText))
            return false;
    }
    // With no in-app prefixes the frame keeps the flag it came with; with some, a frame that
    // matches none of them is not in-app.
    if (m_options.inAppPrefixes.isEmpty())
        return frame.inApp;
    for (const QString &prefix : m_options.inAppPrefixes) {
        if (startsWithEither(prefix, moduleText, pathText))
            return true;
    }
    return false;
}

std::optional<ReportEvent> ErrorReportClientImpl::prepare(ReportEvent event,
                                                          const Scope &scope) const
{
    event = mergeScope(std::move(event), scope);
    if (!event.release)
        event.release = m_options.release;
    if (!event.dist)
        event.dist = m_options.dist;
    if (!event.environment)
        event.environment = m_options.environment;
    // With both lists empty the result would be each frame's present flag, so the walk is skipped.
    if (!m_options.inAppPrefixes.isEmpty() || !m_options.notInAppPrefixes.isEmpty()) {
        for (ReportException &exception : event.exceptions) {
            if (!exception.stacktrace)
                continue;
            for (ReportStackFrame &frame : exception.stacktrace->frames)
                frame.inApp = frameInApp(frame);
        }
    }
    // One matching exception drops the whole event. Exceptions without a value, and events with
    // only a message, are never ignored here.
    if (!m_options.ignoredErrorPatterns.empty()) {
        for (const ReportException &exception : event.exceptions) {
            if (!exception.value)
                continue;
            for (const ReportPattern &pattern : m_options.ignoredErrorPatterns) {
                if (pattern.matches(*exception.value))
                    return std::nullopt;
            }
        }
    }
    return event;
}

QCoro::Task<std::optional<ReportId>> ErrorReportClientImpl::captureEvent(ReportEvent event,
                                                                         const Scope &scope)
{
    const CaptureMark mark;
    // Copied before the event is moved into prepare(), since the log lines below still need the
    // id.
    const QString incomingId = event.eventId.value();
    try {
        // The scope is read in full here, before the wait, so changes made to it during sending do
        // not reach this event.
        std::optional<ReportEvent> prepared = prepare(std::move(event), scope);
        if (!prepared) {
            reportLog(lcReportClient(), ReportLogLevel::Fine,
                      u"report.capture.dropped event_id="_s + incomingId + u" reason=ignored"_s);
            co_return std::nullopt;
        }
        // Left empty, it tells the transport of no repeat window; with both options on, the window
        // is one hour.
        std::optional<std::chrono::milliseconds> window;
        if (m_options.enabled && m_options.suppressRepeatUploads)
            window = std::chrono::hours(1);
        // Lifts this coroutine's mark while sending is suspended. The hub's wait does the same for
        // its own level, so the thread's depth goes from 2 back to 0.
        MarkedWait sending(m_transport.sendEvent(std::move(*prepared), window));
        std::optional<ReportId> id = co_await std::move(sending);
        co_return id;
    } catch (...) {
        reportLog(lcReportClient(), ReportLogLevel::Severe,
                  u"report.client.fail event_id="_s + incomingId + u" reason="_s +
                      currentErrorText());
    }
    co_return std::nullopt;
}

} // namespace tavrin
