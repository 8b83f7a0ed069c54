#pragma once

#include <QString>

#include <QCoroTask>

namespace tavrin {

class Hub;
struct ErrorReportOptions;

/// One capture path that the start-up registers, in its fixed order, each
/// registration awaited before the next; a failing one is logged and skipped.
class ReportIntegration {
public:
    ReportIntegration() = default;
    ReportIntegration(const ReportIntegration &) = delete;
    ReportIntegration &operator=(const ReportIntegration &) = delete;
    virtual ~ReportIntegration();

    [[nodiscard]] virtual QString name() const = 0;
    /// May throw: the start-up logs it and goes on with the next integration.
    [[nodiscard]] virtual QCoro::Task<> registerWith(Hub &hub, ErrorReportOptions &options) = 0;
};

} // namespace tavrin
