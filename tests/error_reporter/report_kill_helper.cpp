// A program that captures events in a loop and prints each id once
// captureException has returned it (stored); the kill test ends it with SIGKILL.
// Arguments: <database folder> <endpoint URL> <project key> [--idle]
// With --idle it captures nothing: its start-up drain sends what is waiting.

#include "error_reporter/api/error_report.h"
#include "error_reporter/options/error_report_options.h"
#include "error_reporter/transport/connectivity_port.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> runHelper(QStringList args)
{
    const QString folder = args.value(1);
    const QString url = args.value(2);
    const QString key = args.value(3);
    tavrin::ErrorReportEnvironment environment;
    environment.database = tavrin::ReportDatabase::Options{[folder] { return folder; }, {}};
    environment.connectivity = [] { return std::unique_ptr<tavrin::ConnectivityPort>(); };
    auto starting = tavrin::ErrorReport::init(
        [url, key](tavrin::ErrorReportOptions &options) {
            options.remoteServerUrl = url;
            options.remoteProjectKey = key;
        },
        std::move(environment));
    co_await std::move(starting);
    if (args.contains(u"--idle"_s))
        co_return;
    // Distinct errors in every run: a repeat within the hour would be stored but not uploaded.
    const qint64 run = QCoreApplication::applicationPid();
    for (quintptr n = 1;; ++n) {
        auto capturing = tavrin::ErrorReport::captureException(
            tavrin::CapturedError{u"KillTestError"_s, u"run %1 event %2"_s.arg(run).arg(n), n},
            QString());
        const std::optional<tavrin::ReportId> id = co_await std::move(capturing);
        if (id) {
            std::fputs(id->value().toLatin1().constData(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (QCoreApplication::arguments().size() < 4) {
        std::fputs("usage: report_kill_helper <folder> <url> <key> [--idle]\n", stderr);
        return 2;
    }
    QTimer::singleShot(
        0, &app, [] { QCoro::connect(runHelper(QCoreApplication::arguments()), qApp, [] {}); });
    return QCoreApplication::exec();
}
