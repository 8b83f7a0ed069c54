#include "app/app_composition.h"
#include "app/logging.h"
#include "app/services/app_link_source.h"
#include "app/services/deep_link_listener.h"
#include "app/services/desktop_share_channel.h"
#include "app/services/single_instance_guard.h"
#include "app/smoke_sign_in.h"
#include "core/application/font_warm_up.h"
#include "core/application/guarded_application.h"
#include "core/async/detached_task.h"
#include "core/config/app_config.h"
#include "core/config/app_version.h"
#include "core/logging/dev_log.h"
#include "core/logging/wake_diag.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/time/clock.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>

#include <QCoroTask>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSmokeTimeoutMs = 60000;

// What the command line asks of this start besides its links and files.
struct StartRequest {
    /// Sign in with this e-mail through the real screens (the start-up check).
    QString smokeEmail;
    bool quitAfterFirstPaint = false;
};

StartRequest readStartRequest(const QStringList &arguments)
{
    StartRequest request;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == u"--smoke-sign-in"_s && i + 1 < arguments.size())
            request.smokeEmail = arguments.at(++i);
        else if (arg.startsWith(u"--smoke-sign-in="_s))
            request.smokeEmail = arg.mid(16);
        else if (arg == u"--quit-after-first-paint"_s)
            request.quitAfterFirstPaint = true;
    }
    return request;
}

struct Process {
    std::unique_ptr<tavrin::AppComposition> app;
    std::unique_ptr<tavrin::SingleInstanceGuard> instance;
    StartRequest request;
    QElapsedTimer sinceStart;
};

// One program per data folder: a second start hands its links and files to
// the running one and ends. False when this process must not go on.
QCoro::Task<bool> claimInstance(Process *process)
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
                         if (QMainWindow *window = process->app->window()) {
                             window->raise();
                             window->activateWindow();
                         }
                     });
    tavrin::deliverHandOver(mine, tavrin::appLinkSource(), tavrin::desktopShareChannel());
    co_return true;
}

QCoro::Task<> runMain(Process *process)
{
    auto claiming = claimInstance(process);
    if (!co_await std::move(claiming))
        co_return;
    auto starting = process->app->start();
    if (const std::optional<int> code = co_await std::move(starting)) {
        QCoreApplication::exit(*code);
        co_return;
    }
    QMainWindow *window = process->app->window();
    if (!process->request.smokeEmail.isEmpty())
        tavrin::runSmokeSignIn(*window, process->request.smokeEmail, kSmokeTimeoutMs);
    if (process->request.quitAfterFirstPaint)
        tavrin::quitAfterFirstPaint(*window, process->sinceStart);
    // Start-up checks let the window appear, and leave.
    if (qEnvironmentVariableIsSet("TAVRIN_QUIT_AFTER_START")) {
        std::printf("window limits %dx%d %dx%d\n", window->minimumWidth(), window->minimumHeight(),
                    window->maximumWidth(), window->maximumHeight());
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
}

} // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The README's build is the tests' sanitized tree. Leaks still held when the
// window closes are looked for by the tests and CI's start-up check (their
// ASAN_OPTIONS turn the check on); a run by hand does not print them.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}
#endif
#endif

int main(int argc, char **argv)
{
    Process process;
    process.sinceStart.start();
    tavrin::logWakeTick(u"appStart"_s);
    tavrin::installDevLogHandler();

    // Made beside the connection to the display, the fonts' first use waits less.
    tavrin::FontWarmUp fonts;
    tavrin::GuardedApplication app(argc, argv);
    const tavrin::FontWarmUp::DatabaseFill fontDatabase = fonts.fillDatabase();
    QApplication::setApplicationName(u"Tavrin"_s);
    QApplication::setOrganizationName(u"Tavrin"_s);
    QApplication::setApplicationVersion(tavrin::appVersion());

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
    process.request = readStartRequest(QApplication::arguments());

    // Beside the executable when installed; the build tree keeps them in its own folder.
    QString pluginDir = QCoreApplication::applicationDirPath() + u"/plugins"_s;
    if (!QFileInfo::exists(pluginDir))
        pluginDir = QStringLiteral(TAVRIN_BUILD_PLUGIN_DIR);
    process.app = std::make_unique<tavrin::AppComposition>(tavrin::AppComposition::Options{
        std::get<tavrin::AppConfig>(std::move(loaded)), pluginDir, nullptr});

    // Inside the event loop, so that a failing step can end it with its code.
    QTimer::singleShot(0, &app,
                       [&process] { tavrin::startDetached(runMain(&process), qApp, [] {}); });
    const int code = QApplication::exec();
    process.app.reset();
    tavrin::sharedPrefs().finishWrites();
    return code;
}
