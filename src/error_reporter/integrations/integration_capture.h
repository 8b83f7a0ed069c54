#pragma once

#include "error_reporter/api/hub.h"
#include "error_reporter/model/report_event.h"

#include <QString>

#include <QCoroTask>

#include <exception>
#include <optional>

namespace tavrin {

/// The one path from the error hooks to the hub: the duplicate filter (one
/// error object seen by two hooks within 2 s is captured once), then one
/// unhandled error event. Never throws.
class IntegrationCapture final {
public:
    IntegrationCapture() = delete;

    [[nodiscard]] static QCoro::Task<std::optional<ReportId>>
    run(Hub *hub, QString mechanism, QString stackTrace, CapturedError error,
        ReportMap contexts = ReportMap::object());

    /// The current stack for an error object, the same text for every hook
    /// that reports that object (the duplicate filter compares it).
    [[nodiscard]] static QString stackTraceFor(const std::exception_ptr &error);

    /// Starts `run` without waiting for it.
    static void start(QString mechanism, const std::exception_ptr &error,
                      ReportMap contexts = ReportMap::object());
};

} // namespace tavrin
