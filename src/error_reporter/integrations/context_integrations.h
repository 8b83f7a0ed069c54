#pragma once

#include "error_reporter/api/report_integration.h"

#include <chrono>

namespace tavrin {

/// "load_release": the release and dist from the executable's version answer
/// when the start-up left them empty. On Linux the plug-in has no version to
/// give, so both stay as the start-up set them.
class LoadReleaseIntegration final : public ReportIntegration {
public:
    [[nodiscard]] QString name() const override { return QStringLiteral("load_release"); }
    [[nodiscard]] QCoro::Task<> registerWith(Hub &hub, ErrorReportOptions &options) override;
};

/// "load_contexts": device, operating system, application, runtime (Qt) and
/// culture into the scope, each collector cut off after 2 s on the clock.
class LoadContextsIntegration final : public ReportIntegration {
public:
    static constexpr std::chrono::seconds kCollectorTimeout{2};

    [[nodiscard]] QString name() const override { return QStringLiteral("load_contexts"); }
    [[nodiscard]] QCoro::Task<> registerWith(Hub &hub, ErrorReportOptions &options) override;
};

} // namespace tavrin
