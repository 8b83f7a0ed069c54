#pragma once

#include "core/config/app_config.h"
#include "error_reporter/options/error_report_options.h"
#include "features/auth/domain/error_report_scope.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>

namespace tavrin {

class BinaryMessenger;

/// The error reporter behind the facade: the user scope plus its start and
/// exception capture. Any operation may throw; the facade catches. The default
/// implementation only writes to the developer log; installProcessReporter()
/// puts the real one (events stored on the device and uploaded) in its place.
class ErrorReporter : public ErrorReportScope {
public:
    ~ErrorReporter() override;

    /// Refuses a second start and invalid options by throwing.
    [[nodiscard]] virtual QCoro::Task<> init(ErrorReportOptions options);
    [[nodiscard]] virtual QCoro::Task<> captureException(QString error, QString stackTrace);

private:
    bool m_started = false;
};

/// The guarded way into the error reporter: no operation fails outwards; a
/// failure inside is written to the developer log under "ErrorReportService".
class ErrorReportService final {
public:
    ErrorReportService() = delete;

    /// Replaces the process's reporter (the inert, logging one by default).
    static void installReporter(std::shared_ptr<ErrorReporter> reporter);
    /// The program's own wiring: the reporter over the ErrorReport facade (its
    /// native calls through `messenger`, the plug-ins' one), and the
    /// application database's errors worth reporting sent to it.
    static void installProcessReporter(BinaryMessenger *messenger = nullptr);
    /// The session's scope: forwards to the process's reporter through the
    /// guarded wrappers (the override of errorReportScopeProvider).
    [[nodiscard]] static std::shared_ptr<ErrorReportScope> sessionScope();

    /// The options from ".env"; fails (throws) when no configuration is given.
    [[nodiscard]] static ErrorReportOptions configure(const AppConfig *config);
    /// The upload server's host (with its port when the URL states one), whose
    /// calls the reporter never records.
    [[nodiscard]] static QStringList resolveIgnoredHosts(const AppConfig &config);

    [[nodiscard]] static QCoro::Task<> bootstrap(const AppConfig *config);
    static void setUser(const QString &email, const QString &id, const QString &userName);
    static void setTag(const QString &role);
    static void setStructuredTag(const QJsonObject &userInfo);
    static void removeTag();
    static void removeStructuredTag();
    static void clearUser();
    [[nodiscard]] static QCoro::Task<> captureException(QString error, QString stackTrace);
};

} // namespace tavrin
