#pragma once

#include "error_reporter/model/report_event.h"

#include <QCoroTask>

#include <optional>

namespace tavrin {

class ReportTransport;
class Scope;
struct ErrorReportOptions;

/// Turns a raw event into the stored one: merges the scope, fills defaults,
/// marks in-app frames, drops ignored errors, and hands it to the transport.
class ErrorReportClientImpl final {
public:
    /// Both must outlive the client (they live as long as the reporter).
    ErrorReportClientImpl(const ErrorReportOptions &options, ReportTransport &transport);

    /// The stored event's id; none when dropped or failed. Never throws. The
    /// scope is read before the first suspension (it is the hub's, process-long).
    [[nodiscard]] QCoro::Task<std::optional<ReportId>> captureEvent(ReportEvent event,
                                                                    const Scope &scope);

    /// The event as it would be stored (merged, defaulted, marked), or none
    /// when an ignore pattern matches.
    [[nodiscard]] std::optional<ReportEvent> prepare(ReportEvent event, const Scope &scope) const;

private:
    [[nodiscard]] bool frameInApp(const ReportStackFrame &frame) const;

    const ErrorReportOptions &m_options;
    ReportTransport &m_transport;
};

} // namespace tavrin
