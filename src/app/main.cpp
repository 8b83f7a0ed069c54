#include "app/error_report_service.h"
#include "app/logging.h"
#include "app/plugin_udid_source.h"
#include "app/pushy_service.h"
#include "app/session_cleaners.h"
#include "app/shell_session_teardown.h"
#include "app/start_up.h"
#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "core/config/app_config.h"
#include "core/device/device_bootstrap.h"
#include "core/device/device_repository_impl.h"
#include "core/device/settings_device_local_data_source.h"
#include "core/logging/dev_log.h"
#include "core/logging/wake_diag.h"
#include "core/prefs/encryption_service.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/prefs/ticketing_prefs_sweep.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "plugin_interface/plugin_host.h"
#include "shared/navigation/navigator.h"
#include "utils/screen_capture/screen_capture_guard.h"
#include "utils/screen_capture/screen_capture_protection.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>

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
    std::unique_ptr<QMainWindow> window;
};

std::unique_ptr<tavrin::ProviderContainer> createSessionContainer(ShellProcess *process)
{
    tavrin::CleanerServices services;
    services.database = &tavrin::appDatabase();
    services.prefs = &tavrin::sharedPrefs();
    // TODO(#10): the socket, file-cache, download-queue and live-recording hooks
    // come from the session's own services once the main layout holds them.
    auto teardown =
        std::make_shared<tavrin::ShellSessionTeardown>(tavrin::buildSessionCleanerLists(services));
    auto container = std::make_unique<tavrin::ProviderContainer>(std::vector<tavrin::Override>{
        tavrin::sessionTeardownProvider.overrideWithValue(
            std::shared_ptr<tavrin::SessionTeardown>(teardown)),
        tavrin::pushTokenSourceProvider.overrideWithValue(
            std::shared_ptr<tavrin::PushTokenSource>(process->push))});
    container->read(tavrin::sessionProvider.notifier()).restoreSession();
    return container;
}

QWidget *buildRootContent(tavrin::ProviderContainer &, QWidget *parent)
{
    // TODO(#10): the application view and its root routing.
    auto *navigator = new tavrin::Navigator(parent);
    navigator->setObjectName(u"rootNavigator"_s);
    navigator->setAsRoot();
    return navigator;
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
    process->window->setWindowTitle(u"Tavrin"_s);
    tavrin::applyWindowLimits(*process->window);

    tavrin::BaseApiEnvironment env;
    env.apiKey = process->config.xApiKey;
    env.sessionToken = [] {
        return tavrin::sharedPrefs().getString(u"token"_s).value_or(QString());
    };
    tavrin::BaseAPIService::setSharedEnvironment(std::move(env));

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

QCoro::Task<> runMain(ShellProcess *process)
{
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
