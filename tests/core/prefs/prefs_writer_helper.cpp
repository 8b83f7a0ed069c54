// Writes preferences without end and kills itself with SIGKILL at a moment drawn
// from its seed: the writer of a run that the user or the system killed.
// Usage: tavrin_prefs_writer_helper <data folder> <seed>

#include "core/prefs/shared_pref_utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

#include <QCoroTask>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> writeUntilKilled(tavrin::SharedPrefUtils *prefs, std::chrono::microseconds killAfter)
{
    auto opening = prefs->init();
    co_await std::move(opening);
    for (int n = 0;; ++n) {
        auto saving = prefs->saveString(u"counter"_s, QString::number(n));
        (void)co_await std::move(saving);
        // From the first whole write on, so that the file always holds one.
        if (n == 0)
            std::thread([killAfter] {
                std::this_thread::sleep_for(killAfter);
                ::kill(::getpid(), SIGKILL);
            }).detach();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s <data folder> <seed>\n", argv[0]);
        return 2;
    }
    const QString folder = args.at(1);
    QRandomGenerator random(args.at(2).toUInt());
    // A few writes' worth of time, so that the kill lands anywhere in one.
    const std::chrono::microseconds killAfter(random.bounded(4000));
    tavrin::SharedPrefUtils prefs(tavrin::SharedPrefUtils::Options{
        QDir(folder).filePath(u"preferences.ini"_s), nullptr, folder, {}});
    auto writing = writeUntilKilled(&prefs, killAfter);
    return app.exec();
}
