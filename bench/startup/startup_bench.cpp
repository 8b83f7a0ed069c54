// Start-up time of the program against a bare Qt window, both started as
// processes in the same run: from the start of the process until its first
// screen is painted (the sign-in screen signed out, the main window signed in).
//   bench_startup [runs]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QProcessEnvironment environmentIn(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"HOME"_s, home);
    env.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    env.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, home + u"/runtime"_s);
    // The program's developer log is not what is measured.
    env.insert(u"QT_LOGGING_RULES"_s, u"*.info=false"_s);
    env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    return env;
}

// Milliseconds from the start of `program` until it prints `marker`, or none.
std::optional<double> timeToLine(const QString &program, const QStringList &arguments,
                                 const QProcessEnvironment &env, const QByteArray &marker)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray out;
    std::optional<double> at;
    while (!at && process.waitForReadyRead(30000)) {
        out += process.readAllStandardOutput();
        if (out.contains(marker))
            at = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    process.waitForFinished(30000);
    if (!at)
        std::fprintf(stderr, "%s did not paint: %s\n", qPrintable(program),
                     process.readAllStandardError().right(2000).constData());
    return at;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Pair {
    std::vector<double> program;
    std::vector<double> bare;
};

Pair measure(int runs, const QStringList &programArgs, const QProcessEnvironment &env)
{
    Pair pair;
    const QString bare = QStringLiteral(TAVRIN_BARE_WINDOW);
    const QString tavrin = QStringLiteral(TAVRIN_PROGRAM);
    // One warm-up of each (page cache, fontconfig cache), then alternating runs.
    (void)timeToLine(bare, {}, env, "first paint");
    (void)timeToLine(tavrin, programArgs, env, "first paint");
    for (int i = 0; i < runs; ++i) {
        if (auto ms = timeToLine(bare, {}, env, "first paint"))
            pair.bare.push_back(*ms);
        if (auto ms = timeToLine(tavrin, programArgs, env, "first paint"))
            pair.program.push_back(*ms);
    }
    return pair;
}

void report(const char *name, const Pair &pair)
{
    if (pair.program.empty() || pair.bare.empty()) {
        std::printf("%-10s no measurement\n", name);
        return;
    }
    const double program = median(pair.program);
    const double bare = median(pair.bare);
    std::printf("%-10s tavrin %7.1f ms   bare window %7.1f ms   ratio %.2f (goal <= 1.50)\n", name,
                program, bare, program / bare);
}

// Signs the home's program in against a development service of its own, so
// that later starts open the main window.
bool signIn(const QString &home, const QProcessEnvironment &env, const QString &envFile)
{
    QProcess service;
    service.start(QStringLiteral(TAVRIN_DEVSERVICE), {u"--port"_s, u"0"_s});
    QByteArray printed;
    while (!printed.contains("ready\n") && service.waitForReadyRead(10000))
        printed += service.readAllStandardOutput();
    const auto value = [&](const char *key) {
        const QRegularExpression line(u"^%1: (\\S+)$"_s.arg(QString::fromLatin1(key)),
                                      QRegularExpression::MultilineOption);
        return line.match(QString::fromUtf8(printed)).captured(1);
    };
    const QString rest = value("rest");
    const QString email = value("email");
    if (rest.isEmpty() || email.isEmpty()) {
        std::fprintf(stderr, "the development service did not start\n");
        return false;
    }
    QFile file(envFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(u"DEFAULT_URL=%1\nX_API_KEY=%2\nWEBSOCKET_URL=%3\nREVERB_APP_KEY=%4\n"
               "SH_ENCRYPT_KEY=0123456789abcdef0123456789abcdef\n"_s
                   .arg(rest, value("api-key"), value("websocket"), value("app-key"))
                   .toUtf8());
    file.close();

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TAVRIN_PROGRAM),
                  {u"--env"_s, envFile, u"--smoke-sign-in"_s, email});
    QByteArray out;
    bool sentCode = false;
    QElapsedTimer timer;
    timer.start();
    while (program.state() != QProcess::NotRunning && timer.elapsed() < 30000) {
        program.waitForReadyRead(100);
        out += program.readAllStandardOutput();
        service.waitForReadyRead(10);
        printed += service.readAllStandardOutput();
        const QRegularExpression code(
            u"one-time code for %1: (\\d+)"_s.arg(QRegularExpression::escape(email)));
        const QString issued = code.match(QString::fromUtf8(printed)).captured(1);
        if (!sentCode && !issued.isEmpty()) {
            program.write(issued.toLatin1() + '\n');
            sentCode = true;
        }
    }
    program.waitForFinished(5000);
    service.kill();
    service.waitForFinished();
    (void)home;
    return out.contains("smoke: main window shown");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLatin1(argv[1]).toInt()) : 15;
    const QString envExample = QStringLiteral(TAVRIN_ENV_EXAMPLE);

    QTemporaryDir signedOut;
    QDir(signedOut.path()).mkpath(u"runtime"_s);
    QFile::setPermissions(signedOut.path() + u"/runtime"_s,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    report("signed out", measure(runs, {u"--env"_s, envExample, u"--quit-after-first-paint"_s},
                                 environmentIn(signedOut.path())));

    QTemporaryDir signedInHome;
    QDir(signedInHome.path()).mkpath(u"runtime"_s);
    QFile::setPermissions(signedInHome.path() + u"/runtime"_s,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QProcessEnvironment signedInEnv = environmentIn(signedInHome.path());
    const QString envFile = signedInHome.filePath(u"bench.env"_s);
    if (!signIn(signedInHome.path(), signedInEnv, envFile)) {
        std::printf("signed in  no measurement: the sign-in did not complete\n");
        return 1;
    }
    report("signed in",
           measure(runs, {u"--env"_s, envFile, u"--quit-after-first-paint"_s}, signedInEnv));
    return 0;
}
