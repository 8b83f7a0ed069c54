#include "app/error_report_service.h"
#include "app/logging.h"
#include "app/plugin_udid_source.h"
#include "app/pushy_service.h"
#include "app/root/my_app.h"
#include "app/services/app_link_source.h"
#include "app/services/check_update_version_widget.h"
#include "app/services/deep_link_listener.h"
#include "app/services/desktop_share_channel.h"
#include "app/services/single_instance_guard.h"
#include "app/services/socket_disconnect_hook.h"
#include "app/services/update_check_providers.h"
#include "app/session_cleaners.h"
#include "app/shell_session_teardown.h"
#include "app/start_up.h"
#include "app/unsaved_work.h"
#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/file_cache_providers.h"
#include "core/config/app_config.h"
#include "core/constants/api_constants.h"
#include "core/device/device_bootstrap.h"
#include "core/device/device_repository_impl.h"
#include "core/device/settings_device_local_data_source.h"
#include "core/logging/dev_log.h"
#include "core/logging/wake_diag.h"
#include "core/network/auth_redirect_service.h"
#include "core/network/liveness_providers.h"
#include "core/network/ping_client.h"
#include "core/prefs/encryption_service.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/prefs/ticketing_prefs_sweep.h"
#include "core/session/app_session_scope.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/reverb_service.h"
#include "core/socket/routing/socket_session.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/presentation/auth_providers.h"
#include "features/auth/presentation/auth_session_expiry_host.h"
#include "l10n/localization_scope.h"
#include "plugin_interface/plugin_host.h"
#include "shared/navigation/navigator.h"
#include "utils/screen_capture/screen_capture_guard.h"
#include "utils/screen_capture/screen_capture_protection.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>
#include <QUrl>

#include <QCoroTask>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What lives as long as the process once start-up has run.
struct ShellProcess {
    tavrin::AppConfig config;
    std::unique_ptr<tavrin::PluginHost> plugins;
    std::unique_ptr<tavrin::UnsupportedScreenCaptureProtection> captureProtection;
    std::unique_ptr<tavrin::ScreenCaptureGuard> captureGuard;
    std::shared_ptr<const tavrin::EncryptionService> encryption;
    std::shared_ptr<tavrin::PushyServiceImpl> push;
    std::unique_ptr<tavrin::SingleInstanceGuard> instance;
    std::unique_ptr<QMainWindow> window;
};

// The headers and guards every HTTP client of the process shares.
tavrin::BaseApiEnvironment apiEnvironment(const tavrin::AppConfig &config)
{
    tavrin::BaseApiEnvironment env;
    env.apiKey = config.xApiKey;
    env.sessionToken = [] {
        return tavrin::sharedPrefs().getString(u"token"_s).value_or(QString());
    };
    env.reachability = []() -> std::optional<bool> {
        tavrin::ProviderContainer *session = tavrin::currentSessionContainer();
        if (!session)
            return std::nullopt;
        return session->read(tavrin::checkHasInternetProvider);
    };
    env.requestProbe = [] {
        tavrin::ProviderContainer *session = tavrin::currentSessionContainer();
        if (session && session->exists(tavrin::pingClientProvider))
            session->read(tavrin::pingClientProvider)->probeNow();
    };
    return env;
}

// The real-time client's view of the signed-in session.
tavrin::SocketSession socketSessionOf(const tavrin::SessionState &session)
{
    tavrin::SocketSession out;
    if (session.user)
        out.userId = session.user->id;
    if (session.currentCompany)
        out.companyId = session.currentCompany->id;
    out.hasCompany = session.hasCompany;
    out.hasExternalConversation = session.hasExternalConversation;
    return out;
}

std::unique_ptr<tavrin::ProviderContainer> createSessionContainer(ShellProcess *process)
{
    tavrin::CleanerServices services;
    services.database = &tavrin::appDatabase();
    services.prefs = &tavrin::sharedPrefs();
    // The container being torn down is still the current one while its
    // cleaners run; the download queue and live recording have no hooks yet.
    services.disconnectSocket = tavrin::socketDisconnectHook([]() -> tavrin::ReverbService * {
        tavrin::ProviderContainer *session = tavrin::currentSessionContainer();
        return session && session->exists(tavrin::reverbServiceProvider)
                   ? session->read(tavrin::reverbServiceProvider).get()
                   : nullptr;
    });
    services.clearFileCache =
        tavrin::fileCacheClearHook([]() -> std::shared_ptr<tavrin::ClearCacheUseCase> {
            tavrin::ProviderContainer *session = tavrin::currentSessionContainer();
            return session ? session->read(tavrin::clearCacheUseCaseProvider) : nullptr;
        });
    // The sign-in footer's version control reads the container it lives in.
    auto self = std::make_shared<tavrin::ProviderContainer *>(nullptr);
    auto teardown =
        std::make_shared<tavrin::ShellSessionTeardown>(tavrin::buildSessionCleanerLists(services));
    auto container = std::make_unique<tavrin::ProviderContainer>(std::vector<tavrin::Override>{
        tavrin::sessionTeardownProvider.overrideWithValue(
            std::shared_ptr<tavrin::SessionTeardown>(teardown)),
        tavrin::errorReportScopeProvider.overrideWithValue(
            tavrin::ErrorReportService::sessionScope()),
        tavrin::pushTokenSourceProvider.overrideWithValue(
            std::shared_ptr<tavrin::PushTokenSource>(process->push)),
        tavrin::livenessProbeUrlProvider.overrideWithValue(
            QUrl(process->config.defaultUrl + tavrin::ApiConstants::kHealthCheck)),
        tavrin::unsavedWorkSourceProvider.overrideWithValue(
            std::shared_ptr<tavrin::UnsavedWorkSource>(
                std::make_shared<tavrin::StoreUnsavedWorkSource>(tavrin::appDatabase(),
                                                                 tavrin::sharedPrefs()))),
        tavrin::reverbEndpointProvider.overrideWithValue(std::optional<tavrin::ReverbEndpoint>(
            tavrin::ReverbEndpoint{process->config.websocketUrl, process->config.reverbAppKey})),
        tavrin::reverbAuthApiProvider.overrideWith([process](tavrin::Ref &) {
            return std::make_shared<tavrin::BaseAPIService>(process->config.defaultUrl,
                                                            apiEnvironment(process->config));
        }),
        tavrin::socketSessionProvider.overrideWith(
            [](tavrin::Ref &ref) { return socketSessionOf(ref.watch(tavrin::sessionProvider)); }),
        tavrin::updateCheckSourcesProvider.overrideWithValue(tavrin::UpdateCheckSources::fromConfig(
            process->config, QCoreApplication::applicationVersion())),
        tavrin::googleCalendarStatusRefreshProvider.overrideWithValue(
            tavrin::GoogleCalendarStatusRefresh([url = process->config.defaultUrl] {
                return tavrin::readGoogleCalendarLinked(tavrin::BaseAPIService::shared(url));
            })),
        tavrin::authVersionWidgetProvider.overrideWith([self](tavrin::Ref &) {
            return tavrin::AuthFooterWidgetFactory([self](QWidget *parent) -> QWidget * {
                return *self ? new tavrin::CheckUpdateVersionWidget(**self, parent) : nullptr;
            });
        })});
    *self = container.get();
    container->read(tavrin::sessionProvider.notifier()).restoreSession();
    return container;
}

QWidget *buildRootContent(tavrin::ProviderContainer &container, QWidget *parent)
{
    return new tavrin::MyApp(container, parent);
}

QCoro::Task<> startApp(ShellProcess *process)
{
    // A block a previous run left on is lifted before any later one.
    (void)process->captureGuard->releaseStaleBlock();
    tavrin::initializeMediaBackend();

    const QString iniPath = tavrin::preferencesIniPath();
    if (const std::optional<QString> problem = tavrin::preferencesStoreProblem(iniPath)) {
        // Without its preferences the program cannot restore or keep anything.
        std::fprintf(stderr, "tavrin: cannot open the preferences store: %s\n",
                     problem->toLocal8Bit().constData());
        QCoreApplication::exit(3);
        co_return;
    }
    tavrin::SharedPrefUtils &prefs = tavrin::sharedPrefs();
    auto opening = prefs.init();
    co_await std::move(opening);
    auto sweeping = tavrin::TicketingPrefsSweep::removeResidue(prefs);
    co_await std::move(sweeping);

    tavrin::DeviceBootstrap::initialize(std::make_shared<tavrin::DeviceRepositoryImpl>(
        std::make_shared<tavrin::SettingsDeviceLocalDataSource>(iniPath),
        std::make_shared<tavrin::DevicePlatformDataSource>(
            std::make_shared<tavrin::PluginUdidSource>(process->plugins->messenger()))));

    process->encryption = std::make_shared<const tavrin::EncryptionService>(
        [key = process->config.shEncryptKey] { return key; });
    prefs.setEncryptionService(process->encryption);

    process->push = std::make_shared<tavrin::PushyServiceImpl>();
    process->push->init();

    process->window = std::make_unique<QMainWindow>();
    process->window->setWindowTitle(tavrin::MyApp::kWindowTitle);
    // The whole process reads its texts here; the application view keeps it
    // on the session's language.
    new tavrin::LocalizationScope(qApp);
    tavrin::applyWindowLimits(*process->window);

    tavrin::BaseAPIService::setSharedEnvironment(apiEnvironment(process->config));
    // A forced sign-out (an expired token) brings back the sign-in screen.
    auto *expiry = new tavrin::AuthSessionExpiryHost({}, process->window.get());
    expiry->install(tavrin::AuthRedirectService::instance());

    tavrin::AppSessionScope::Options scope;
    scope.createContainer = [process] { return createSessionContainer(process); };
    scope.buildContent = &buildRootContent;
    scope.popToFirstRoute = [] {
        if (tavrin::Navigator *root = tavrin::Navigator::root())
            root->popUntilFirst();
    };
    scope.prefs = &prefs;
    process->window->setCentralWidget(new tavrin::AppSessionScope(std::move(scope)));
    process->window->show();

    // Smoke runs (CI) start the program, let the window appear, and leave.
    if (qEnvironmentVariableIsSet("TAVRIN_QUIT_AFTER_START")) {
        std::printf("window limits %dx%d %dx%d\n", process->window->minimumWidth(),
                    process->window->minimumHeight(), process->window->maximumWidth(),
                    process->window->maximumHeight());
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
}

// One program per data folder: a second start hands its links and files to
// the running one and ends. False when this process must not go on.
QCoro::Task<bool> claimInstance(ShellProcess *process)
{
    process->instance =
        std::make_unique<tavrin::SingleInstanceGuard>(tavrin::SingleInstanceGuard::Options{
            tavrin::SingleInstanceGuard::defaultServerPath(), &tavrin::systemClock()});
    const tavrin::InstanceHandOver mine =
        tavrin::InstanceHandOver::fromArguments(QCoreApplication::arguments(), QDir::currentPath());
    auto claiming = process->instance->claim(mine);
    const tavrin::SingleInstanceGuard::Claim claim = co_await std::move(claiming);
    if (claim != tavrin::SingleInstanceGuard::Claim::primary) {
        if (claim == tavrin::SingleInstanceGuard::Claim::otherRunning)
            std::fprintf(stderr,
                         "tavrin: already running; it did not take this start's links or files\n");
        QCoreApplication::exit(claim == tavrin::SingleInstanceGuard::Claim::handedOver ? 0 : 4);
        co_return false;
    }
    QObject::connect(process->instance.get(), &tavrin::SingleInstanceGuard::handOverReceived, qApp,
                     [process](const tavrin::InstanceHandOver &handOver) {
                         tavrin::deliverHandOver(handOver, tavrin::appLinkSource(),
                                                 tavrin::desktopShareChannel());
                         if (process->window) {
                             process->window->raise();
                             process->window->activateWindow();
                         }
                     });
    tavrin::deliverHandOver(mine, tavrin::appLinkSource(), tavrin::desktopShareChannel());
    co_return true;
}

QCoro::Task<> runMain(ShellProcess *process)
{
    auto claiming = claimInstance(process);
    if (!co_await std::move(claiming))
        co_return;
    tavrin::ErrorReportService::installProcessReporter();
    auto bootstrapping = tavrin::ErrorReportService::bootstrap(&process->config);
    co_await std::move(bootstrapping);
    auto starting = startApp(process);
    co_await std::move(starting);
}

} // namespace

int main(int argc, char **argv)
{
    tavrin::logWakeTick(u"appStart"_s);
    tavrin::installDevLogHandler();

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Tavrin"_s);
    QApplication::setOrganizationName(u"Tavrin"_s);
    QApplication::setApplicationVersion(QStringLiteral(TAVRIN_VERSION));

    const QString envPath =
        tavrin::resolveEnvPath(QApplication::arguments(), QApplication::applicationDirPath());
    auto loaded = tavrin::loadEnvFile(envPath);
    if (auto *error = std::get_if<tavrin::ConfigError>(&loaded)) {
        // Without its deployment settings the program cannot reach anything: say so and stop.
        std::fprintf(stderr, "tavrin: %s\n", error->message.toLocal8Bit().constData());
        std::fprintf(
            stderr,
            "tavrin: give the configuration with --env PATH or place .env beside the executable\n");
        return 2;
    }

    ShellProcess process;
    process.config = std::get<tavrin::AppConfig>(std::move(loaded));
    process.plugins = std::make_unique<tavrin::PluginHost>();
    // Beside the executable when installed; the build tree keeps them in its own folder.
    QString pluginDir = QCoreApplication::applicationDirPath() + u"/plugins"_s;
    if (!QFileInfo::exists(pluginDir))
        pluginDir = QStringLiteral(TAVRIN_BUILD_PLUGIN_DIR);
    for (const tavrin::PluginLoadError &error :
         process.plugins->loadPluginsFrom(pluginDir.toStdString()))
        tavrin::devWarn(lcAppStart(), u"PluginHost",
                        u"plug-in not loaded: "_s + QString::fromStdString(error.message));
    process.captureProtection = std::make_unique<tavrin::UnsupportedScreenCaptureProtection>();
    process.captureGuard = std::make_unique<tavrin::ScreenCaptureGuard>(*process.captureProtection);

    // Inside the event loop, so that a failing step can end it with its code.
    QTimer::singleShot(0, &app, [&process] { QCoro::connect(runMain(&process), qApp, [] {}); });
    const int code = QApplication::exec();
    process.window.reset();
    return code;
}
