#pragma once

#include "error_reporter/client/recent_capture_cache.h"
#include "error_reporter/model/report_event.h"
#include "error_reporter/scope/scope.h"

#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace tavrin {

class Clock;
class ErrorReportClientImpl;
class RandomSource;
struct ErrorReportOptions;

/// An error as the reporter describes it: its run-time type name, its text,
/// and the identity of the object (for the duplicate filter).
struct CapturedError {
    QString type;
    std::optional<QString> value;
    quintptr identity = 0;

    /// Reads the type and text of the object `error` holds.
    [[nodiscard]] static CapturedError from(const std::exception_ptr &error);
};

/// The running reporter's one dispatcher: the master switch, the re-entry
/// guard and sampling, then the client. Lives as long as the process; UI thread.
class Hub final {
public:
    /// Everything given must outlive the hub.
    Hub(ErrorReportClientImpl &client, const ErrorReportOptions &options, const Clock &clock,
        RandomSource &random);

    [[nodiscard]] Scope &scope() { return m_scope; }
    [[nodiscard]] const ErrorReportOptions &options() const { return m_options; }
    [[nodiscard]] RecentCaptureCache &recentCaptures() { return m_recentCaptures; }

    [[nodiscard]] QCoro::Task<std::optional<ReportId>> captureEvent(ReportEvent event);
    /// A manual capture ("manual", handled) of the error with its stack text.
    [[nodiscard]] QCoro::Task<std::optional<ReportId>> captureException(CapturedError error,
                                                                        QString stackTrace);
    [[nodiscard]] QCoro::Task<std::optional<ReportId>> captureException(std::exception_ptr error,
                                                                        QString stackTrace)
    {
        return captureException(CapturedError::from(error), std::move(stackTrace));
    }
    /// Calls `callback` with the scope now; a throwing callback is logged, never rethrown.
    void configureScope(const std::function<void(Scope &)> &callback);
    /// Adds to the scope when enabled; never throws.
    void addBreadcrumb(ReportBreadcrumb breadcrumb);

private:
    enum class Admission : quint8 { Admitted, Refused };
    [[nodiscard]] Admission admit();
    [[nodiscard]] QCoro::Task<std::optional<ReportId>> runCapture(ReportEvent event);

    ErrorReportClientImpl &m_client;
    const ErrorReportOptions &m_options;
    const Clock &m_clock;
    RandomSource &m_random;
    Scope m_scope;
    RecentCaptureCache m_recentCaptures;
};

} // namespace tavrin
