/*
 * Starts, holds and fronts the process's single error reporter. init() builds the pieces from the
 * database up to the hub, publishes them through runtime(), registers the integrations, starts a
 * first prune and drain, and schedules further drains when events may be sent. The other static
 * methods look runtime() up on each call and do nothing, or return an empty value, when there is
 * none. A coroutine can outlive the runtime it started with, so code that resumes must not use it
 * unchecked.
 */
#include "error_reporter/api/error_report.h"

#include "base_repositories/local_persistence/database_relocation.h"
#include "core/time/clock.h"
#include "core/time/random_source.h"
#include "error_reporter/api/report_integration.h"
#include "error_reporter/client/capture_mark.h"
#include "error_reporter/client/error_report_client.h"
#include "error_reporter/http/http_recorder.h"
#include "error_reporter/http/http_service.h"
#include "error_reporter/integrations/context_integrations.h"
#include "error_reporter/integrations/error_hook_integrations.h"
#include "error_reporter/integrations/native_crash_integration.h"
#include "error_reporter/logging.h"
#include "error_reporter/options/error_report_options.h"
#include "error_reporter/store/report_service.h"
#include "error_reporter/transport/connectivity_port.h"
#include "error_reporter/transport/http_report_sender.h"
#include "error_reporter/transport/remote_drain_scheduler.h"
#include "error_reporter/transport/store_report_transport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>

#include <list>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tavrin {

ReportIntegration::~ReportIntegration() = default;

// Everything the start-up builds, in the order it builds it, so that the
// reverse order of destruction tears the users down before what they use.
// Not file-local: coroutine frames of the facade hold pointers to it.
struct ErrorReportRuntime {
    Clock *clock = nullptr;
    RandomSource *random = nullptr;
    QString crashFolder;
    // Lets defaultIntegrations() look for old crash files only when the caller named no folder of
    // its own.
    bool crashFolderIsDefault = false;
    BinaryMessenger *messenger = nullptr;
    std::unique_ptr<ErrorReportOptions> options;
    std::unique_ptr<QNetworkAccessManager> network;
    std::shared_ptr<ReportDatabase> database;
    std::unique_ptr<ReportServiceImpl> service;
    std::unique_ptr<ReportRepository> repository;
    std::unique_ptr<StoreReportTransport> transport;
    std::unique_ptr<ErrorReportClientImpl> client;
    std::unique_ptr<Hub> hub;
    std::shared_ptr<HttpRecorder> httpRecorder;
    QStringList integrations;
    std::unique_ptr<QObject> pruneObserver;
    std::unique_ptr<ConnectivityPort> connectivity;
    // Declared after the transport and the connectivity port, both of which it is given, so it is
    // destroyed before them.
    std::unique_ptr<RemoteDrainScheduler> scheduler;
    std::list<QCoro::Task<>> running;
    /// The registered integrations: they keep their hooks installed while they live.
    std::vector<std::shared_ptr<ReportIntegration>> installed;

    // The vector's own destructor promises no order, and this body runs while the other members
    // still exist.
    ~ErrorReportRuntime()
    {
        // Newest first, so that each hook gives back the one it replaced.
        while (!installed.empty())
            installed.pop_back();
    }

    // Holds a started task until it finishes. Finished ones are dropped on the next call, so the
    // list doesn't grow with each return to the foreground; a task already complete is not stored.
    void keep(QCoro::Task<> task)
    {
        running.remove_if([](const QCoro::Task<> &t) { return t.isReady(); });
        if (!task.isReady())
            running.push_back(std::move(task));
    }
};

namespace {

// The one running reporter, or null. reset() on a unique_ptr clears the pointer before it deletes,
// so code that runs during the teardown already sees no reporter.
std::unique_ptr<ErrorReportRuntime> &runtime()
{
    static std::unique_ptr<ErrorReportRuntime> current;
    return current;
}

void logFacadeFailure(const char *method)
{
    reportLog(lcReportFacade(), ReportLogLevel::Severe,
              u"report.facade.fail method=%1 reason=%2"_s.arg(QLatin1StringView(method),
                                                              currentErrorText()));
}

// Events leave the device only with an endpoint that was accepted.
bool sendsReports(const ErrorReportRuntime &live)
{
    return live.options->remoteServerUrl && live.options->enabled && live.transport->hasSender();
}

std::unique_ptr<HttpReportSender> buildRemoteSender(const ErrorReportOptions &options,
                                                    QNetworkAccessManager &network, Clock &clock)
{
    // Without both a URL and a key the transport gets no sender, silently; a refused endpoint ends
    // the same way but logs a warning.
    if (!options.remoteServerUrl || !options.remoteProjectKey)
        return nullptr;
    const QUrl endpoint(*options.remoteServerUrl);
    // The project key goes only to an https endpoint (http only on this machine).
    if (!HttpReportSender::acceptsEndpoint(endpoint)) {
        reportLog(lcReportFacade(), ReportLogLevel::Warning,
                  u"report.remote.refused reason=insecure_url"_s);
        return nullptr;
    }
    return std::make_unique<HttpReportSender>(endpoint, *options.remoteProjectKey, network, clock);
}

QCoro::Task<> pruneEvents(ReportRepository *repository)
{
    const CaptureMark mark;
    MarkedWait pruning(repository->pruneByCountAndAge(ErrorReport::kEventRetention));
    VoidResult pruned = co_await std::move(pruning);
    // A failed prune is logged and not passed on, so runRetentionPrune() still goes on to the HTTP
    // calls.
    if (const Failure *f = pruned.failure())
        reportLog(lcReportFacade(), ReportLogLevel::Warning,
                  u"report.prune.events.fail reason="_s + f->message);
}

// The chain of the call recorder: store (filter, redact, write), wrapped in
// the capture of failed calls when that is on.
std::shared_ptr<HttpRecorder> buildHttpRecorder(const ErrorReportRuntime &built)
{
    auto service = std::make_shared<HttpServiceImpl>(
        built.database, *built.clock, built.options->redactedRequestHeaders,
        built.options->redactedResponseHeaders,
        HttpRecordRules{built.options->ignoredHttpHosts,
                        built.options->effectiveHttpBreadcrumbs()});
    auto repository = std::make_shared<HttpRepository>(std::move(service));
    auto store =
        std::make_shared<StoreHttpRecorder>(std::move(repository), *built.options, *built.clock);
    if (!built.options->effectiveCaptureHttpErrors())
        return store;
    // captureHttpError is static and looks the hub up on each call, so the recorder needs no
    // pointer to a hub and captures nothing once the reporter is gone.
    return std::make_shared<EventCapturingHttpRecorder>(std::move(store),
                                                        &ErrorReport::captureHttpError);
}

// Takes the shared pointer by value, so the coroutine's frame keeps the recorder alive through the
// wait even if the runtime is dropped meanwhile.
QCoro::Task<> pruneHttpCalls(std::shared_ptr<HttpRecorder> recorder)
{
    auto pruning = recorder->pruneByCountAndAge(ErrorReport::kHttpCallRetention);
    co_await std::move(pruning);
}

// Runs the retention prune on every return to the foreground.
class RetentionPruneObserver final : public QObject {
public:
    RetentionPruneObserver()
    {
        // The cast gives null without a GUI application; then no signal is connected and pruning
        // runs only when called directly, as init() does.
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            connect(app, &QGuiApplication::applicationStateChanged, this,
                    [](Qt::ApplicationState state) {
                        if (state == Qt::ApplicationActive && runtime())
                            runtime()->keep(ErrorReport::runRetentionPrune());
                    });
    }
};

} // namespace

// Builds the default list in registration order. init() must have published the runtime first,
// since the legacy folder is filled in only when a running reporter uses the default crash folder.
std::vector<std::shared_ptr<ReportIntegration>> defaultIntegrations(const ErrorReportOptions &)
{
    // Crash files of earlier versions lay in the documents folder.
    std::optional<QString> legacyCrashes;
    if (runtime() && runtime()->crashFolderIsDefault) {
        if (const std::optional<QString> documents = DatabaseRelocation::legacyAppDataDirectory())
            legacyCrashes = *documents + u"/faultbook_crashes"_s;
    }
    return {std::make_shared<UiBindingIntegration>(),
            std::make_shared<LoadReleaseIntegration>(),
            std::make_shared<LoadContextsIntegration>(),
            std::make_shared<UiErrorIntegration>(),
            std::make_shared<PlatformDispatcherErrorIntegration>(),
            std::make_shared<IsolateErrorIntegration>(),
            std::make_shared<AppLifecycleIntegration>(),
            std::make_shared<NativeCrashIntegration>(legacyCrashes)};
}

// Runs in two stages. Up to the hand-over to runtime() nothing is awaited, and a throw leaves no
// reporter running, so init() can be called again. After it the reporter is live, and failures of
// integrations or of the scheduler are logged and skipped.
QCoro::Task<> ErrorReport::init(std::function<void(ErrorReportOptions &)> configure,
                                ErrorReportEnvironment environment)
{
    if (runtime())
        throw std::logic_error(
            "ErrorReport.init called twice without close() — call ErrorReport.close() first.");
    auto options = std::make_unique<ErrorReportOptions>();
    options->validate();
    if (configure)
        configure(*options);
    options->validate();

    // Later pieces are given earlier ones, so this order must match the member order of
    // ErrorReportRuntime, whose reverse is the order of destruction.
    auto built = std::make_unique<ErrorReportRuntime>();
    built->clock = environment.clock ? environment.clock : &systemClock();
    built->random = environment.random ? environment.random : &systemRandom();
    built->crashFolder = environment.crashFolder
                             ? *environment.crashFolder
                             : DatabaseRelocation::appDataDirectory() + u"/faultbook_crashes"_s;
    built->crashFolderIsDefault = !environment.crashFolder;
    built->messenger = environment.messenger;
    built->options = std::move(options);
    built->network = std::make_unique<QNetworkAccessManager>();
    built->database = std::make_shared<ReportDatabase>(
        environment.database ? *environment.database : ReportDatabase::defaultOptions());
    built->service = std::make_unique<ReportServiceImpl>(*built->database, *built->clock);
    built->repository = std::make_unique<ReportRepository>(*built->service);
    built->transport = std::make_unique<StoreReportTransport>(
        *built->repository, buildRemoteSender(*built->options, *built->network, *built->clock));
    built->client = std::make_unique<ErrorReportClientImpl>(*built->options, *built->transport);
    built->hub =
        std::make_unique<Hub>(*built->client, *built->options, *built->clock, *built->random);
    built->httpRecorder = buildHttpRecorder(*built);
    ErrorReportRuntime *live = built.get();
    // Published before the integrations register, because defaultIntegrations() reads runtime().
    // live stays as a plain pointer to compare with after each wait.
    runtime() = std::move(built);
    // The reporter's database thread, network and tasks go with the
    // application, while Qt and the redaction's patterns still live, not in
    // the static teardown after them.
    static const bool endsWithTheApplication = [] {
        // Registered once per process, even when a later init() starts another reporter, so the
        // routine looks up whichever runtime is current when the application object is destroyed.
        qAddPostRoutine([] {
            // A weak pointer shows after the reset whether someone else still holds the database.
            // If the runtime was the last owner, lock() gives null and there is nothing left to
            // close.
            const std::weak_ptr<ReportDatabase> database =
                runtime() ? runtime()->database : std::shared_ptr<ReportDatabase>();
            runtime().reset();
            // Tasks that no event loop will resume still hold the database:
            // its worker finishes what they sent now, not during the exit
            // that destroys what the statements use.
            if (const std::shared_ptr<ReportDatabase> open = database.lock())
                open->close();
        });
        return true;
    }();
    (void)endsWithTheApplication;

    // A list in the environment replaces the defaults entirely, even when it is empty.
    const std::vector<std::shared_ptr<ReportIntegration>> integrations =
        environment.integrations ? *environment.integrations : defaultIntegrations(*live->options);
    for (const std::shared_ptr<ReportIntegration> &integration : integrations) {
        try {
            auto registering = integration->registerWith(*live->hub, *live->options);
            co_await std::move(registering);
            // While this was suspended, a reset may have destroyed the runtime that live points
            // to, so nothing of it may be touched before this test.
            if (runtime().get() != live)
                co_return;
            live->integrations << integration->name();
            // From here the runtime owns the integration too. One whose registration threw gets
            // neither this nor an entry in the names, and the loop goes on to the next.
            live->installed.push_back(integration);
        } catch (...) {
            if (runtime().get() != live)
                co_return;
            reportLog(lcReportFacade(), ReportLogLevel::Warning,
                      u"report.integration.register.fail name=%1 reason=%2"_s.arg(
                          integration->name(), currentErrorText()));
        }
    }

    live->pruneObserver = std::make_unique<RetentionPruneObserver>();
    // QCoro tasks start running at the call, so both begin here; keep() stores them only if they
    // are still waiting on something.
    live->keep(runRetentionPrune());
    live->keep(runRemoteDrain());
    if (sendsReports(*live)) {
        try {
            live->connectivity = environment.connectivity ? environment.connectivity()
                                                          : makeSystemConnectivityPort();
            StoreReportTransport *transport = live->transport.get();
            // The lambda keeps a plain pointer to the transport, which is valid because the
            // runtime destroys the scheduler first.
            live->scheduler = std::make_unique<RemoteDrainScheduler>(
                [transport] { return transport->drainPending(); });
            live->scheduler->start(live->connectivity.get());
        } catch (...) {
            reportLog(lcReportFacade(), ReportLogLevel::Warning,
                      u"report.retry.scheduler.install.fail reason="_s + currentErrorText());
        }
    }
}

bool ErrorReport::isRunning()
{
    return runtime() != nullptr;
}

const ErrorReportOptions *ErrorReport::currentOptions()
{
    return runtime() ? runtime()->options.get() : nullptr;
}

QCoro::Task<std::optional<ReportId>> ErrorReport::captureException(CapturedError error,
                                                                   QString stackTrace)
{
    if (!runtime())
        co_return std::nullopt;
    try {
        auto capturing = runtime()->hub->captureException(std::move(error), std::move(stackTrace));
        // Awaiting inside the try sends failures that appear after a suspension to the same
        // handler; the caller then gets nullopt, as when nothing is running.
        co_return co_await std::move(capturing);
    } catch (...) {
        logFacadeFailure("captureException");
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<ReportId>> ErrorReport::captureException(std::exception_ptr error,
                                                                   QString stackTrace)
{
    return captureException(CapturedError::from(error), std::move(stackTrace));
}

void ErrorReport::configureScope(const std::function<void(Scope &)> &callback)
{
    if (!runtime())
        return;
    try {
        // Whatever escapes from here is logged, so setTag() and the other scope setters need no
        // try of their own.
        runtime()->hub->configureScope(callback);
    } catch (...) {
        logFacadeFailure("configureScope");
    }
}

void ErrorReport::addBreadcrumb(ReportBreadcrumb breadcrumb)
{
    if (!runtime())
        return;
    try {
        runtime()->hub->addBreadcrumb(std::move(breadcrumb));
    } catch (...) {
        logFacadeFailure("addBreadcrumb");
    }
}

void ErrorReport::setTag(const QString &key, const QString &value)
{
    // The lambda captures by reference, so it may only run before this call returns. The setters
    // below depend on the same.
    configureScope([&](Scope &scope) { scope.setTag(key, value); });
}

void ErrorReport::removeTag(const QString &key)
{
    configureScope([&](Scope &scope) { scope.removeTag(key); });
}

void ErrorReport::setStructuredTag(const QString &key, const ReportMap &value)
{
    configureScope([&](Scope &scope) { scope.setStructuredTag(key, value); });
}

void ErrorReport::removeStructuredTag(const QString &key)
{
    configureScope([&](Scope &scope) { scope.removeStructuredTag(key); });
}

void ErrorReport::setUser(const std::optional<ReportUser> &user)
{
    std::optional<ReportUser> kept = user;
    // With reporting off nothing is sent, yet every event is stored on this
    // device: it keeps whose session it was, by id, and not the e-mail or the name.
    const ErrorReportRuntime *live = runtime().get();
    // A user with id 42 and an e-mail keeps just the id here. An empty user skips this and clears
    // the scope's user, which is how clearUser() works.
    if (kept && !(live && sendsReports(*live)))
        kept = ReportUser{kept->id, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    configureScope([&](Scope &scope) { scope.user = kept; });
}

QCoro::Task<> ErrorReport::runRetentionPrune()
{
    ErrorReportRuntime *live = runtime().get();
    if (!live)
        co_return;
    const ErrorReportOptions &options = *live->options;
    if (options.enabled && options.enableRetentionPrune && live->repository) {
        // Taken before the first wait: the runtime may be gone afterwards, so nothing below reads
        // live.
        const std::shared_ptr<HttpRecorder> recorder = live->httpRecorder;
        auto pruning = pruneEvents(live->repository.get());
        co_await std::move(pruning);
        if (recorder) {
            auto pruningCalls = pruneHttpCalls(recorder);
            co_await std::move(pruningCalls);
        }
    }
}

QCoro::Task<> ErrorReport::runRemoteDrain()
{
    ErrorReportRuntime *live = runtime().get();
    if (!live)
        co_return;
    try {
        auto draining = live->transport->drainPending();
        co_await std::move(draining);
    } catch (...) {
        reportLog(lcReportFacade(), ReportLogLevel::Warning,
                  u"report.drain.fail reason="_s + currentErrorText());
    }
}

std::shared_ptr<HttpRecorder> ErrorReport::httpRecorder()
{
    return runtime() ? runtime()->httpRecorder : nullptr;
}

QCoro::Task<> ErrorReport::captureHttpError(HttpCall call)
{
    if (!runtime())
        co_return;
    auto capturing = runtime()->hub->captureEvent(buildHttpErrorEvent(call));
    (void)co_await std::move(capturing);
}

// The pointer is borrowed and dies with the runtime, so look it up again after a wait instead of
// keeping it.
Hub *ErrorReport::hub()
{
    return runtime() ? runtime()->hub.get() : nullptr;
}

BinaryMessenger *ErrorReport::messenger()
{
    return runtime() ? runtime()->messenger : nullptr;
}

const Clock *ErrorReport::clock()
{
    return runtime() ? runtime()->clock : nullptr;
}

QString ErrorReport::crashFolder()
{
    return runtime() ? runtime()->crashFolder : QString();
}

StoreReportTransport *ErrorReport::transport()
{
    return runtime() ? runtime()->transport.get() : nullptr;
}

ReportDatabase *ErrorReport::database()
{
    return runtime() ? runtime()->database.get() : nullptr;
}

// Can be nullptr in a running reporter too: init() creates the scheduler last, and only when
// events may be sent.
RemoteDrainScheduler *ErrorReport::drainScheduler()
{
    return runtime() ? runtime()->scheduler.get() : nullptr;
}

QStringList ErrorReport::registeredIntegrations()
{
    return runtime() ? runtime()->integrations : QStringList();
}

// An init() suspended at an integration notices the missing runtime when it resumes and returns
// early.
void ErrorReport::resetForTesting()
{
    runtime().reset();
}

} // namespace tavrin
