/*
 * Turns thrown errors and ready-made events into captures for the client. Both capture paths first
 * pass admit() and then runCapture(), which holds the re-entry mark while the client works and
 * turns a failure into an empty id. The scope kept here goes to the client with each event;
 * configureScope() and addBreadcrumb() change it between captures. The recent-capture cache is
 * only handed out: the capture methods do not consult it, so a caller that wants repeats filtered
 * asks it first.
 */
#include "error_reporter/api/hub.h"

#include "core/time/clock.h"
#include "core/time/random_source.h"
#include "error_reporter/client/capture_mark.h"
#include "error_reporter/client/error_report_client.h"
#include "error_reporter/client/stack_trace_parser.h"
#include "error_reporter/logging.h"
#include "error_reporter/options/error_report_options.h"

#include <boost/core/demangle.hpp>

#include <cxxabi.h>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace tavrin {

// An exception_ptr cannot be inspected directly, so the object is rethrown and caught by
// reference. typeid then sees the dynamic type: a std::runtime_error caught as std::exception is
// still reported as std::runtime_error.
CapturedError CapturedError::from(const std::exception_ptr &error)
{
    CapturedError out;
    out.identity = errorIdentity(error);
    if (!error) {
        out.type = u"unknown"_s;
        return out;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &object) {
        out.type = QString::fromStdString(boost::core::demangle(typeid(object).name()));
        out.value = QString::fromUtf8(object.what());
    } catch (...) {
        // There is no reference to the object here, so the C++ ABI is asked for the type being
        // handled. `throw 42` gives "int" as both type and value.
        const std::type_info *type = abi::__cxa_current_exception_type();
        out.type =
            type ? QString::fromStdString(boost::core::demangle(type->name())) : u"unknown"_s;
        out.value = out.type;
    }
    return out;
}

Hub::Hub(ErrorReportClientImpl &client, const ErrorReportOptions &options, const Clock &clock,
         RandomSource &random)
    : m_client(client)
    , m_options(options)
    , m_clock(clock)
    , m_random(random)
    , m_scope(options)
    , m_recentCaptures(clock)
{
}

Hub::Admission Hub::admit()
{
    if (!m_options.enabled)
        return Admission::Refused;
    // Without this check an error raised and captured by the reporter's own code could start
    // capture after capture.
    if (CaptureMark::isSet()) {
        reportLog(lcReportHub(), ReportLogLevel::Fine, u"report.capture.skipped reason=reentry"_s);
        return Admission::Refused;
    }
    // Comes last, so a capture refused above uses up no random number. With a rate of 0.25 a draw
    // of 0.7 is dropped and one of 0.1 goes on.
    if (m_options.enableSampling && m_options.sampleRate < 1.0) {
        if (m_random.nextDouble() > m_options.sampleRate) {
            reportLog(lcReportHub(), ReportLogLevel::Fine,
                      u"report.capture.dropped reason=sampled"_s);
            return Admission::Refused;
        }
    }
    return Admission::Admitted;
}

QCoro::Task<std::optional<ReportId>> Hub::runCapture(ReportEvent event)
{
    const CaptureMark mark;
    try {
        MarkedWait capturing(m_client.captureEvent(std::move(event), m_scope));
        std::optional<ReportId> id = co_await std::move(capturing);
        co_return id;
    } catch (...) {
        reportLog(lcReportHub(), ReportLogLevel::Severe,
                  u"report.capture.fail reason="_s + currentErrorText());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<ReportId>> Hub::captureEvent(ReportEvent event)
{
    if (admit() == Admission::Refused)
        co_return std::nullopt;
    auto capturing = runCapture(std::move(event));
    // A plain co_await is enough: this coroutine holds no mark of its own, runCapture() does.
    co_return co_await std::move(capturing);
}

QCoro::Task<std::optional<ReportId>> Hub::captureException(CapturedError error, QString stackTrace)
{
    if (admit() == Admission::Refused)
        co_return std::nullopt;
    std::optional<ReportEvent> event;
    try {
        // Ends with the try block. Held across the co_await below, it would stay set on the thread
        // while this coroutine is suspended, and unrelated captures would be refused.
        const CaptureMark mark;
        ReportException exception;
        exception.type = error.type;
        exception.value = error.value;
        exception.stacktrace = StackTraceParser::parse(m_options.notInAppPrefixes,
                                                       m_options.inAppPrefixes, stackTrace);
        exception.mechanism.type = u"manual"_s;
        exception.mechanism.handled = true;
        event.emplace();
        event->eventId = ReportId::newId();
        event->timestamp = m_clock.now();
        event->level = ReportLevel::Error;
        event->exceptions.push_back(std::move(exception));
    } catch (...) {
        reportLog(lcReportHub(), ReportLogLevel::Severe,
                  u"report.capture.fail reason="_s + currentErrorText());
        co_return std::nullopt;
    }
    auto capturing = runCapture(std::move(*event));
    co_return co_await std::move(capturing);
}

// Unlike addBreadcrumb(), this runs even when reporting is disabled. Changes made before a throw
// stay in the scope.
void Hub::configureScope(const std::function<void(Scope &)> &callback)
{
    try {
        callback(m_scope);
    } catch (...) {
        reportLog(lcReportHub(), ReportLogLevel::Warning,
                  u"report.configureScope.fail reason="_s + currentErrorText());
    }
}

void Hub::addBreadcrumb(ReportBreadcrumb breadcrumb)
{
    if (!m_options.enabled)
        return;
    try {
        m_scope.addBreadcrumb(std::move(breadcrumb));
    } catch (...) {
        reportLog(lcReportHub(), ReportLogLevel::Warning,
                  u"report.breadcrumb.fail reason="_s + currentErrorText());
    }
}

} // namespace tavrin
