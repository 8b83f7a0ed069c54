#pragma once

#include "error_reporter/model/report_event.h"

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace tavrin {

/// Where the client hands its events: stores them and starts their upload.
class ReportTransport {
public:
    ReportTransport() = default;
    ReportTransport(const ReportTransport &) = delete;
    ReportTransport &operator=(const ReportTransport &) = delete;
    virtual ~ReportTransport();

    /// The event's id once it is stored (the upload goes on by itself), none
    /// when storing failed. Never throws.
    [[nodiscard]] virtual QCoro::Task<std::optional<ReportId>>
    sendEvent(ReportEvent event, std::optional<std::chrono::milliseconds> uploadDedupWindow) = 0;
    /// Uploads waiting events; never throws.
    [[nodiscard]] virtual QCoro::Task<> drainPending() = 0;
};

} // namespace tavrin
