#pragma once

#include "core/async/detached_task.h"
#include "core/async/event_error_hook.h"
#include "error_reporter/api/report_integration.h"

#include <QObject>

#include <memory>

namespace tavrin {

/// "ui_binding": the application object must exist before the hooks attach to it.
class UiBindingIntegration final : public ReportIntegration {
public:
    [[nodiscard]] QString name() const override { return QStringLiteral("ui_binding"); }
    [[nodiscard]] QCoro::Task<> registerWith(Hub &hub, ErrorReportOptions &options) override;
};

/// "ui_error": exceptions escaping event delivery (the application's notify()),
/// with the receiver's class as "library" and the event type as "context".
/// The handler installed before is still called for each error.
class UiErrorIntegration final : public ReportIntegration {
public:
    ~UiErrorIntegration() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("ui_error"); }
    [[nodiscard]] QCoro::Task<> registerWith(Hub &hub, ErrorReportOptions &options) override;

private:
    bool m_installed = false;
    EventErrorHandler m_previous;
};

/// "platform_dispatcher": exceptions escaping detached tasks (startDetached);
/// they count as handled and the program runs on.
class PlatformDispatcherErrorIntegration final : public ReportIntegration {
public:
    ~PlatformDispatcherErrorIntegration() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("platform_dispatcher"); }
    [[nodiscard]] QCoro::Task<> registerWith(Hub &hub, ErrorReportOptions &options) override;

private:
    bool m_installed = false;
    DetachedErrorHandler m_previous;
};

/// "isolate": the ends of the process that leave no time for an asynchronous
/// capture, an uncaught exception (std::terminate) and qFatal, write a crash
/// file at once; the next start imports it. The previous terminate and message
/// handlers run afterwards.
class IsolateErrorIntegration final : public ReportIntegration {
public:
    ~IsolateErrorIntegration() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("isolate"); }
    [[nodiscard]] QCoro::Task<> registerWith(Hub &hub, ErrorReportOptions &options) override;

private:
    bool m_installed = false;
};

/// "app_lifecycle": a breadcrumb for each change of the application's state,
/// named as the shell's wake lines name them (resumed, inactive, hidden, paused).
class AppLifecycleIntegration final : public ReportIntegration {
public:
    ~AppLifecycleIntegration() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("app_lifecycle"); }
    [[nodiscard]] QCoro::Task<> registerWith(Hub &hub, ErrorReportOptions &options) override;

    /// "resumed", "inactive", "hidden" or "paused".
    [[nodiscard]] static QString stateName(Qt::ApplicationState state);
    /// The breadcrumb of one change, while the reporter runs with breadcrumbs on.
    static void didChangeAppLifecycleState(Qt::ApplicationState state);

private:
    std::unique_ptr<QObject> m_watcher;
};

} // namespace tavrin
