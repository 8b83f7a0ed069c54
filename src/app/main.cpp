#include "core/config/app_config.h"
#include "core/logging/dev_log.h"
#include "core/logging/wake_diag.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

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
    const tavrin::AppConfig config = std::get<tavrin::AppConfig>(std::move(loaded));
    Q_UNUSED(config);

    QMainWindow window;
    window.setWindowTitle(u"Tavrin"_s);
    window.setMinimumSize(1280, 800);
    window.setMaximumSize(6000, 6000);
    window.show();

    // Smoke runs (CI) start the program, let the window appear, and leave.
    if (qEnvironmentVariableIsSet("TAVRIN_QUIT_AFTER_START"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);

    return QApplication::exec();
}
