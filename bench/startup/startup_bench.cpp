// Start-up of the program against a bare Qt window, both started as whole
// processes in the same run, paired and interleaved: from the start of the
// process until its first screen is painted (the sign-in screen signed out,
// the main window signed in; a start that paints another screen first fails
// the measurement), and how many shared objects it has mapped by
// then. Beside the bare window, the floor: the same window with the sign-in
// screen's widgets in the theme's fonts, what Qt's font database and
// fontconfig cost any window that shows that text (the goal stays against the
// bare window; the floor says how much of the rest is the program's). Each
// screen is measured with a warm profile (the same folders start
// after start) and a cold one (the folders as a first start finds them: empty
// signed out, as the sign-in left them signed in).
//   bench_startup [runs]
// The platform is QT_QPA_PLATFORM's when set (xcb with a DISPLAY), offscreen
// otherwise. Every figure is printed or the reason it is missing; the verdict
// is the last line, and the exit code is 0 only when every goal is met.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double kStartupTimeGoal = 1.5;
constexpr double kMappedObjectsGoal = 1.3;
constexpr int kStartupProcessTimeoutMs = 30000;
// What the program names as its first screen, signed out and signed in.
const QString kSignInScreen = u"page sign_in"_s;
const QString kMainWindow = u"main layout"_s;

// The folders one profile keeps; `root` holds them all.
struct Profile {
    QString root;
};

QProcessEnvironment environmentFor(const Profile &profile)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(u"QT_QPA_PLATFORM"_s))
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"HOME"_s, profile.root);
    env.insert(u"XDG_DATA_HOME"_s, profile.root + u"/data"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, profile.root + u"/config"_s);
    env.insert(u"XDG_CACHE_HOME"_s, profile.root + u"/cache"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, profile.root + u"/runtime"_s);
    // The program's developer log is not what is measured.
    env.insert(u"QT_LOGGING_RULES"_s, u"*.info=false"_s);
    env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    return env;
}

bool makeProfile(const QString &root)
{
    if (!QDir(root).mkpath(u"runtime"_s))
        return false;
    return QFile::setPermissions(root + u"/runtime"_s, QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner);
}

bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = to + u'/' + QDir(from).relativeFilePath(path);
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                return false;
            QFile::setPermissions(target, info.permissions());
        } else if (info.isFile()) {
            if (!QFile::copy(path, target))
                return false;
        }
    }
    return true;
}

// One start of a program until its first paint.
struct Start {
    double ms = 0;
    int objects = 0;
    /// The screen it names ("main layout", "page NAME"); baselines name none.
    QString screen;
};

// The last lines a process printed, for the reason it gives none.
QString tailOf(const QByteArray &out, const QByteArray &err)
{
    QString text = QString::fromLocal8Bit(out.right(600));
    if (!err.isEmpty())
        text += u" | stderr: "_s + QString::fromLocal8Bit(err.right(600));
    return text.simplified();
}

// Starts `program` and reads all it prints until it ends: the time is when the
// line "first paint[ after T ms][, SCREEN], N objects" arrived; without that
// line, the reason.
std::variant<Start, QString> startOnce(const QString &program, const QStringList &arguments,
                                       const QProcessEnvironment &env)
{
    static const QRegularExpression line(
        u"^first paint\\b[^,\\n]*(?:, ([^,\\n]+))?, (\\d+) objects$"_s,
        QRegularExpression::MultilineOption);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted(kStartupProcessTimeoutMs))
        return u"%1 did not start: %2"_s.arg(program, process.errorString());
    QByteArray out;
    std::optional<double> at;
    std::optional<int> objects;
    QString screen;
    while (process.state() != QProcess::NotRunning && timer.elapsed() < kStartupProcessTimeoutMs) {
        process.waitForReadyRead(50);
        out += process.readAllStandardOutput();
        if (!at) {
            const QRegularExpressionMatch m = line.match(QString::fromUtf8(out));
            if (m.hasMatch()) {
                at = static_cast<double>(timer.nsecsElapsed()) / 1e6;
                screen = m.captured(1);
                objects = m.captured(2).toInt();
            }
        }
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    // What it printed as it ended.
    out += process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    if (!at) {
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(out));
        if (!m.hasMatch())
            return u"%1 printed no first paint (exit %2): %3"_s.arg(program)
                .arg(process.exitCode())
                .arg(tailOf(out, err));
        // Seen only once it had ended: its time is not known.
        return u"%1 printed its first paint only as it ended"_s.arg(program);
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return u"%1 ended with %2 after its first paint: %3"_s.arg(program)
            .arg(process.exitCode())
            .arg(tailOf(out, err));
    return Start{*at, *objects, screen};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One program's starts in a measurement.
struct Series {
    std::vector<double> ms;
    std::vector<double> objects;
};

struct Pair {
    Series program;
    Series bare;
    Series floor;
};

// Gives each run the profile it starts in (made afresh for a cold run).
using ProfileFor = std::function<std::optional<Profile>(int run)>;

// The program's starts must paint `screen` first: a signed-in profile that
// starts at the sign-in screen would give that screen's figure.
std::variant<Pair, QString> measure(int runs, const QStringList &programArgs, const QString &screen,
                                    const ProfileFor &profileFor)
{
    Pair pair;
    const struct {
        QString program;
        QStringList arguments;
        Series Pair::*series;
    } starts[] = {
        {QStringLiteral(TAVRIN_BARE_WINDOW), {}, &Pair::bare},
        {QStringLiteral(TAVRIN_FLOOR_WINDOW), {}, &Pair::floor},
        {QStringLiteral(TAVRIN_PROGRAM), programArgs, &Pair::program},
    };
    // Run -1 warms the page cache and fontconfig's; then alternating runs.
    for (int run = -1; run < runs; ++run) {
        for (const auto &one : starts) {
            const std::optional<Profile> profile = profileFor(run);
            if (!profile)
                return u"the profile of run %1 could not be made"_s.arg(run);
            auto started = startOnce(one.program, one.arguments, environmentFor(*profile));
            if (auto *reason = std::get_if<QString>(&started))
                return *reason;
            const Start start = std::get<Start>(started);
            if (one.series == &Pair::program && !start.screen.startsWith(screen))
                return u"run %1 painted \"%2\" first, not \"%3\""_s.arg(run).arg(start.screen,
                                                                                 screen);
            if (run < 0)
                continue;
            (pair.*one.series).ms.push_back(start.ms);
            (pair.*one.series).objects.push_back(start.objects);
        }
    }
    return pair;
}

struct Verdict {
    double worstTimeRatio = 0;
    double worstObjectsRatio = 0;
    QStringList missing;
};

void report(const QString &name, const std::variant<Pair, QString> &measured, Verdict &verdict)
{
    if (const auto *reason = std::get_if<QString>(&measured)) {
        std::printf("%-26s no measurement: %s\n", qPrintable(name), qPrintable(*reason));
        verdict.missing.append(name);
        return;
    }
    const Pair &pair = std::get<Pair>(measured);
    const double program = median(pair.program.ms);
    const double bare = median(pair.bare.ms);
    const double floor = median(pair.floor.ms);
    const double programObjects = median(pair.program.objects);
    const double bareObjects = median(pair.bare.objects);
    const double floorObjects = median(pair.floor.objects);
    const double timeRatio = program / bare;
    const double objectsRatio = programObjects / bareObjects;
    verdict.worstTimeRatio = std::max(verdict.worstTimeRatio, timeRatio);
    verdict.worstObjectsRatio = std::max(verdict.worstObjectsRatio, objectsRatio);
    std::printf("%-26s tavrin %7.1f ms, bare window %7.1f ms: ratio %.2f (goal <= %.2f); "
                "objects %3.0f vs %3.0f: ratio %.2f (goal <= %.2f)\n",
                qPrintable(name), program, bare, timeRatio, kStartupTimeGoal, programObjects,
                bareObjects, objectsRatio, kMappedObjectsGoal);
    std::printf("%-26s floor  %7.1f ms: %.2f of the bare window, tavrin %.2f of the floor; "
                "objects %3.0f\n",
                "", floor, floor / bare, program / floor, floorObjects);
}

// A development service of the bench's own, for the signed-in starts.
class DevService {
public:
    std::optional<QString> start()
    {
        m_process.start(QStringLiteral(TAVRIN_DEVSERVICE), {u"--port"_s, u"0"_s});
        QElapsedTimer timer;
        timer.start();
        // It seeds its store before it prints anything (more than a second on a
        // loaded machine): a silent second is no failure, only its end is.
        while (!m_printed.contains("ready\n") && timer.elapsed() < kStartupProcessTimeoutMs &&
               m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(1000);
            m_printed += m_process.readAllStandardOutput();
        }
        if (value("rest").isEmpty() || value("email").isEmpty())
            return u"the development service did not start: "_s +
                   tailOf(m_printed, m_process.readAllStandardError());
        return std::nullopt;
    }

    ~DevService()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    QString value(const char *key) const
    {
        const QRegularExpression line(u"^%1: (\\S+)$"_s.arg(QString::fromLatin1(key)),
                                      QRegularExpression::MultilineOption);
        return line.match(QString::fromUtf8(m_printed)).captured(1);
    }

    // The code the service issued for `email`, once it has.
    QString issuedCode(const QString &email)
    {
        m_printed += m_process.readAllStandardOutput();
        const QRegularExpression code(
            u"one-time code for %1: (\\d+)"_s.arg(QRegularExpression::escape(email)));
        return code.match(QString::fromUtf8(m_printed)).captured(1);
    }

    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_printed;
};

// Signs the profile's program in through the real screens against `service`,
// so that later starts open the main window; the reason when it does not.
std::optional<QString> signIn(const Profile &profile, DevService &service, const QString &envFile)
{
    const QString email = service.value("email");
    QFile file(envFile);
    if (!file.open(QIODevice::WriteOnly))
        return u"cannot write "_s + envFile;
    file.write(u"DEFAULT_URL=%1\nX_API_KEY=%2\nWEBSOCKET_URL=%3\nREVERB_APP_KEY=%4\n"
               "SH_ENCRYPT_KEY=0123456789abcdef0123456789abcdef\n"_s
                   .arg(service.value("rest"), service.value("api-key"), service.value("websocket"),
                        service.value("app-key"))
                   .toUtf8());
    file.close();

    QProcess program;
    program.setProcessEnvironment(environmentFor(profile));
    program.start(QStringLiteral(TAVRIN_PROGRAM),
                  {u"--env"_s, envFile, u"--smoke-sign-in"_s, email});
    QByteArray out;
    bool sentCode = false;
    QElapsedTimer timer;
    timer.start();
    while (program.state() != QProcess::NotRunning &&
           timer.elapsed() < 2 * kStartupProcessTimeoutMs) {
        program.waitForReadyRead(100);
        out += program.readAllStandardOutput();
        service.process().waitForReadyRead(10);
        const QString issued = service.issuedCode(email);
        if (!sentCode && !issued.isEmpty()) {
            program.write(issued.toLatin1() + '\n');
            sentCode = true;
        }
    }
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
        return u"the sign-in did not end within %1 s: "_s.arg(2 * kStartupProcessTimeoutMs / 1000) +
               tailOf(out, program.readAllStandardError());
    }
    // The last line is printed as the program ends: read what is left.
    out += program.readAllStandardOutput();
    if (!out.contains("smoke: main window shown"))
        return u"the sign-in did not complete (exit %1, %2): "_s.arg(program.exitCode())
                   .arg(sentCode ? u"code sent"_s : u"no code issued"_s) +
               tailOf(out, program.readAllStandardError());
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLatin1(argv[1]).toInt()) : 15;
    const QString envExample = QStringLiteral(TAVRIN_ENV_EXAMPLE);
    Verdict verdict;

    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::printf("startup: no measurement: no scratch folder\n");
        return 1;
    }
    // A fresh folder for each cold run, never one a run before wrote to.
    int made = 0;
    const auto freshProfile =
        [&](const std::optional<QString> &snapshot) -> std::optional<Profile> {
        const QString root = scratch.filePath(u"cold-%1"_s.arg(++made));
        if (snapshot ? !copyTree(*snapshot, root) : !makeProfile(root))
            return std::nullopt;
        return Profile{root};
    };

    const QStringList signedOutArgs{u"--env"_s, envExample, u"--quit-after-first-paint"_s};
    const Profile signedOutWarm{scratch.filePath(u"signed-out"_s)};
    makeProfile(signedOutWarm.root);
    report(u"signed out, warm profile"_s,
           measure(runs, signedOutArgs, kSignInScreen,
                   [&](int) { return std::optional(signedOutWarm); }),
           verdict);
    report(u"signed out, cold profile"_s,
           measure(runs, signedOutArgs, kSignInScreen,
                   [&](int) { return freshProfile(std::nullopt); }),
           verdict);

    DevService service;
    const Profile signedInWarm{scratch.filePath(u"signed-in"_s)};
    const QString snapshot = scratch.filePath(u"signed-in-snapshot"_s);
    const QString envFile = scratch.filePath(u"bench.env"_s);
    std::optional<QString> problem = service.start();
    if (!problem)
        problem = makeProfile(signedInWarm.root) ? signIn(signedInWarm, service, envFile)
                                                 : std::optional(u"no profile folder"_s);
    if (!problem && !copyTree(signedInWarm.root, snapshot))
        problem = u"the signed-in profile could not be copied"_s;
    const QStringList signedInArgs{u"--env"_s, envFile, u"--quit-after-first-paint"_s};
    if (problem) {
        report(u"signed in, warm profile"_s, *problem, verdict);
        report(u"signed in, cold profile"_s, *problem, verdict);
    } else {
        // The service stays up: the main window asks it for its lists.
        report(
            u"signed in, cold profile"_s,
            measure(runs, signedInArgs, kMainWindow, [&](int) { return freshProfile(snapshot); }),
            verdict);
        report(u"signed in, warm profile"_s,
               measure(runs, signedInArgs, kMainWindow,
                       [&](int) { return std::optional(signedInWarm); }),
               verdict);
    }

    const bool met = verdict.missing.isEmpty() && verdict.worstTimeRatio <= kStartupTimeGoal &&
                     verdict.worstObjectsRatio <= kMappedObjectsGoal;
    if (!verdict.missing.isEmpty())
        std::printf("startup: goal missed: no measurement for %s\n",
                    qPrintable(verdict.missing.join(u", "_s)));
    else
        std::printf("startup: worst time ratio %.2f (goal <= %.2f), worst objects ratio %.2f "
                    "(goal <= %.2f): goal %s\n",
                    verdict.worstTimeRatio, kStartupTimeGoal, verdict.worstObjectsRatio,
                    kMappedObjectsGoal, met ? "met" : "missed");
    return met ? 0 : 1;
}
