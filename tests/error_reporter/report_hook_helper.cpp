// A program that starts the reporter, then ends itself the way that leaves no
// time for an asynchronous capture. Arguments: <folder> terminate|fatal
// The database goes into <folder>, the crash file into <folder>/crashes.

#include "error_reporter/api/error_report.h"
#include "error_reporter/options/error_report_options.h"
#include "error_reporter/transport/connectivity_port.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <cstdio>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] __attribute__((noinline)) void throwGiveUp()
{
    throw std::runtime_error("the helper gave up");
}

// The exception escapes a noexcept function: the runtime calls std::terminate.
void giveUp() noexcept
{
    throwGiveUp();
}

QCoro::Task<> runHookHelper(QString folder, QString mode)
{
    tavrin::ErrorReportEnvironment environment;
    environment.database = tavrin::ReportDatabase::Options{[folder] { return folder; }, {}};
    environment.crashFolder = folder + u"/crashes"_s;
    environment.connectivity = [] { return std::unique_ptr<tavrin::ConnectivityPort>(); };
    auto starting = tavrin::ErrorReport::init({}, std::move(environment));
    co_await std::move(starting);
    if (mode == u"terminate")
        giveUp();
    else
        qFatal("the helper met a fatal state %d", 7);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: report_hook_helper <folder> terminate|fatal\n", stderr);
        return 2;
    }
    QTimer::singleShot(0, &app, [&args] {
        QCoro::connect(runHookHelper(args.value(1), args.value(2)), qApp, [] {});
    });
    return QCoreApplication::exec();
}
