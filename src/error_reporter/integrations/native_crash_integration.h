#pragma once

#include "error_reporter/api/report_integration.h"
#include "error_reporter/integrations/native_crash_report.h"
#include "error_reporter/model/report_event.h"

#include <QFileInfo>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace tavrin {

/// "native_crash": arms the plug-in's crash handler with the crash folder
/// (beside the reporter's database, user-only), then turns the crash files an
/// earlier run left there into fatal events. A file is removed once captured,
/// once the hub dropped its event, or when it is not a crash file; it stays
/// when the capture failed. Runs in the background after registering.
class NativeCrashIntegration final : public ReportIntegration {
public:
    static constexpr auto kChannel = "faultbook";
    static constexpr std::chrono::seconds kChannelTimeout{2};
    /// A real crash file is a few kilobytes; anything larger is not one.
    static constexpr qint64 kMaxCrashFileBytes = 1024 * 1024;

    using Capture = std::function<QCoro::Task<std::optional<ReportId>>(ReportEvent event)>;

    /// `legacyFolder`: where earlier versions kept crash files (moved from there once).
    /// `capture` replaces the hub's captureEvent (tests).
    explicit NativeCrashIntegration(std::optional<QString> legacyFolder = std::nullopt,
                                    Capture capture = {});

    [[nodiscard]] QString name() const override { return QStringLiteral("native_crash"); }
    [[nodiscard]] QCoro::Task<> registerWith(Hub &hub, ErrorReportOptions &options) override;

    /// Completes when the background activation is done (tests).
    [[nodiscard]] QCoro::Task<> activation();

    [[nodiscard]] static ReportEvent buildEvent(const NativeCrashReport &report,
                                                const QFileInfo &file, Instant now);

private:
    // Static, with their own copies: the activation may outlive the integration.
    [[nodiscard]] static QCoro::Task<> activate(std::optional<QString> legacyFolder,
                                                Capture capture);
    [[nodiscard]] static QCoro::Task<> captureFile(QFileInfo file, Capture capture);

    std::optional<QString> m_legacyFolder;
    Capture m_capture;
    std::optional<QCoro::Task<>> m_activation;
};

} // namespace tavrin
