#pragma once

#include "error_reporter/api/hub.h"
#include "error_reporter/database/report_database.h"
#include "error_reporter/model/report_event.h"

#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavrin {

class BinaryMessenger;
class Clock;
class ConnectivityPort;
class HttpRecorder;
struct HttpCall;
class RandomSource;
class RemoteDrainScheduler;
class ReportIntegration;
class StoreReportTransport;
struct ErrorReportOptions;

/// What the reporter runs on; every empty entry takes the process's own.
struct ErrorReportEnvironment {
    Clock *clock = nullptr;
    RandomSource *random = nullptr;
    std::optional<ReportDatabase::Options> database;
    /// The connectivity source of the drain scheduler; the system's when empty.
    std::function<std::unique_ptr<ConnectivityPort>()> connectivity;
    /// The folder of crash files; the application-data folder's "faultbook_crashes" when empty.
    std::optional<QString> crashFolder;
    /// Where the native plug-ins answer; none: every native call fails as a missing plug-in.
    BinaryMessenger *messenger = nullptr;
    /// Replaces the default integration list (tests prove the frame with their own).
    std::optional<std::vector<std::shared_ptr<ReportIntegration>>> integrations;
};

/// The error reporter's only way in for the rest of the program: static, UI
/// thread. Every operation is a no-op until `init` has created the hub, and
/// none throws to its caller except `init`.
class ErrorReport final {
public:
    ErrorReport() = delete;

    static constexpr std::chrono::hours kEventRetention{24 * 30};
    static constexpr std::chrono::hours kHttpCallRetention{24 * 7};

    /// Builds the reporter in its fixed order. Fails (throws) when it is
    /// already running, when `configure` throws, or when the options are invalid.
    [[nodiscard]] static QCoro::Task<> init(std::function<void(ErrorReportOptions &)> configure,
                                            ErrorReportEnvironment environment = {});

    [[nodiscard]] static bool isRunning();
    /// The running hub's options; nullptr when not running.
    [[nodiscard]] static const ErrorReportOptions *currentOptions();

    [[nodiscard]] static QCoro::Task<std::optional<ReportId>> captureException(CapturedError error,
                                                                               QString stackTrace);
    [[nodiscard]] static QCoro::Task<std::optional<ReportId>>
    captureException(std::exception_ptr error, QString stackTrace);
    static void configureScope(const std::function<void(Scope &)> &callback);
    static void addBreadcrumb(ReportBreadcrumb breadcrumb);
    static void setTag(const QString &key, const QString &value);
    static void removeTag(const QString &key);
    static void setStructuredTag(const QString &key, const ReportMap &value);
    static void removeStructuredTag(const QString &key);
    static void setUser(const std::optional<ReportUser> &user);
    static void clearUser() { setUser(std::nullopt); }

    /// Prunes events older than 30 days and beyond the newest 1000 (when enabled).
    [[nodiscard]] static QCoro::Task<> runRetentionPrune();
    /// One drain of the waiting events.
    [[nodiscard]] static QCoro::Task<> runRemoteDrain();

    /// The process-wide recorder of the shared client's calls; none before
    /// the reporter runs.
    [[nodiscard]] static std::shared_ptr<HttpRecorder> httpRecorder();
    /// Captures the error event of a failed call (a no-op without a hub).
    [[nodiscard]] static QCoro::Task<> captureHttpError(HttpCall call);

    /// The running pieces, for tests and benchmarks; nullptr when not running.
    [[nodiscard]] static Hub *hub();
    [[nodiscard]] static const Clock *clock();
    [[nodiscard]] static BinaryMessenger *messenger();
    /// Where crash files are written and read (beside the database, user-only).
    [[nodiscard]] static QString crashFolder();
    [[nodiscard]] static StoreReportTransport *transport();
    [[nodiscard]] static ReportDatabase *database();
    [[nodiscard]] static RemoteDrainScheduler *drainScheduler();
    [[nodiscard]] static QStringList registeredIntegrations();

    /// Tests only: drops the running reporter so that the next test can start
    /// one. The program never stops its reporter.
    static void resetForTesting();
};

/// The integrations that the start-up registers, in order (they arrive with
/// the error hooks; the list is empty until then).
[[nodiscard]] std::vector<std::shared_ptr<ReportIntegration>>
defaultIntegrations(const ErrorReportOptions &options);

} // namespace tavrin
