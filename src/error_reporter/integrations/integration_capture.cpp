/*
 * Turns an exception caught by an error hook into one unhandled error event and hands it to the
 * hub. start launches a detached task that first fixes the stack text for the error object, then
 * lets run filter duplicates, build the event and await the hub's capture. The small cache of
 * stack texts ties the hooks together: the same error object gets the same text again, which the
 * duplicate filter relies on.
 */
#include "error_reporter/integrations/integration_capture.h"

#include "core/async/detached_task.h"
#include "core/time/clock.h"
#include "error_reporter/api/error_report.h"
#include "error_reporter/client/stack_trace_parser.h"
#include "error_reporter/logging.h"
#include "error_reporter/options/error_report_options.h"

#include <deque>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// When a ninth error is added, the oldest entry is dropped; if that error is seen again, it gets a
// freshly captured stack and no longer matches its first report.
constexpr std::size_t kCapturedStackCacheSize = 8;

struct CapturedStack {
    quintptr identity;
    QString text;
};

std::deque<CapturedStack> &capturedStacks()
{
    static std::deque<CapturedStack> stacks;
    return stacks;
}

// Takes its arguments by value because the hook returns while this task may still be suspended. A
// QCoro task runs at once up to its first suspension, so the stack is still taken below the hook
// that called start.
QCoro::Task<> runIntegrationCapture(QString mechanism, std::exception_ptr error, ReportMap contexts)
{
    const QString stack = IntegrationCapture::stackTraceFor(error);
    auto capturing = IntegrationCapture::run(ErrorReport::hub(), std::move(mechanism), stack,
                                             CapturedError::from(error), std::move(contexts));
    (void)co_await std::move(capturing);
}

} // namespace

QString IntegrationCapture::stackTraceFor(const std::exception_ptr &error)
{
    const quintptr identity = errorIdentity(error);
    std::deque<CapturedStack> &stacks = capturedStacks();
    // Identity 0 stands for an error that cannot be told apart from others; it is neither looked
    // up nor stored and gets a new stack each time.
    if (identity != 0) {
        for (const CapturedStack &known : stacks) {
            if (known.identity == identity)
                return known.text;
        }
    }
    QString text = StackTraceParser::capture(1);
    if (identity != 0) {
        stacks.push_front({identity, text});
        if (stacks.size() > kCapturedStackCacheSize)
            stacks.pop_back();
    }
    return text;
}

QCoro::Task<std::optional<ReportId>> IntegrationCapture::run(Hub *hub, QString mechanism,
                                                             QString stackTrace,
                                                             CapturedError error,
                                                             ReportMap contexts)
{
    try {
        if (!hub)
            co_return std::nullopt;
        // The filter compares both the stack text and the identity, and runs before the costlier
        // parsing and event building.
        if (!hub->recentCaptures().observeOrReject(stackTrace, error.identity)) {
            reportLog(lcReportIntegration(), ReportLogLevel::Fine,
                      u"report.capture.skipped mechanism=%1 reason=duplicate"_s.arg(mechanism));
            co_return std::nullopt;
        }
        const ErrorReportOptions &options = hub->options();
        ReportException exception;
        exception.type = error.type;
        exception.value = error.value;
        exception.stacktrace =
            StackTraceParser::parse(options.notInAppPrefixes, options.inAppPrefixes, stackTrace);
        // Copied, not moved, because the catch block below still logs the mechanism.
        exception.mechanism.type = mechanism;
        exception.mechanism.handled = false;
        exception.mechanism.synthetic = false;
        ReportEvent event;
        event.eventId = ReportId::newId();
        event.exceptions.push_back(std::move(exception));
        event.level = ReportLevel::Error;
        const Clock *clock = ErrorReport::clock();
        event.timestamp = clock ? clock->now() : Instant();
        // Each top-level key becomes a context of its own, such as "ui_toolkit" from the UI error
        // hook; a value that is not an object is ignored.
        if (contexts.is_object()) {
            for (auto it = contexts.begin(); it != contexts.end(); ++it)
                event.contexts.contexts.set(QString::fromStdString(it.key()), it.value());
        }
        auto capturing = hub->captureEvent(std::move(event));
        // Awaited inside the try block, so a failure while the hub captures is logged below
        // instead of leaving the task.
        co_return co_await std::move(capturing);
    } catch (...) {
        reportLog(lcReportIntegration(), ReportLogLevel::Severe,
                  u"report.integration.capture.fail mechanism=%1 reason=%2"_s.arg(
                      mechanism, currentErrorText()));
    }
    co_return std::nullopt;
}

void IntegrationCapture::start(QString mechanism, const std::exception_ptr &error,
                               ReportMap contexts)
{
    startDetached(runIntegrationCapture(std::move(mechanism), error, std::move(contexts)));
}

} // namespace tavrin
