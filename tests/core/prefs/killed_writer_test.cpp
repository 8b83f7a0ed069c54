/*
 * Checks that a start is not held up by the lock file or the temporary copies of a writer that was
 * killed in the middle of a save. The fixture works in one temporary folder, and startAndWrite
 * opens the store there and saves one value against a deadline. One test plants the leftovers by
 * hand, a table checks which locks removeDeadLockFile may delete, and the last test kills real
 * writer processes at seeded moments and starts after each of them on the same file.
 */
#include "core/prefs/shared_pref_utils.h"
#include "core/storage/lock_file_recovery.h"
#include "support/case_name.h"
#include "support/run_task.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// A start opens the store and writes once; it must never wait out the 30 s
// after which a lock counts as stale by its age. Half of that tells the two
// apart even on a machine loaded several times over, where a start that
// waits for nothing still takes seconds.
constexpr auto kStartDeadline = 15s;

class KilledWriter : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString folder() const { return m_dir.path(); }
    QString iniPath() const { return QDir(folder()).filePath(u"preferences.ini"_s); }
    QString lockPath() const { return iniPath() + u".lock"_s; }
    QString inFolder(const QString &name) const { return QDir(folder()).filePath(name); }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    /// The temporary copies an interrupted save left beside the file.
    QStringList saveCopies() const
    {
        QStringList copies = QDir(folder()).entryList({u"preferences.ini.??????"_s}, QDir::Files);
        // The name rmlock also has six letters and so fits the pattern, but it is not a copy. The
        // shorter endings .lock and .bak do not fit.
        copies.removeAll(u"preferences.ini.rmlock"_s);
        return copies;
    }

    /// Opens the store and writes one value, as a start does, against the deadline.
    void startAndWrite(const QString &key, const QString &value)
    {
        // Started before the store opens, so it covers the opening and the write. It only
        // measures: a slow start is reported once it has ended, not cut off.
        const QDeadlineTimer deadline(kStartDeadline);
        // No credential store and no encryption are given, so only plain values may be written
        // through this.
        SharedPrefUtils prefs(SharedPrefUtils::Options{iniPath(), nullptr, folder(), {}});
        test::runTask(prefs.init());
        EXPECT_TRUE(test::runTask(prefs.saveString(key, value)));
        EXPECT_FALSE(deadline.hasExpired()) << "the start waited for a dead writer's lock";
    }

    QTemporaryDir m_dir;
};

TEST_F(KilledWriter, StartDoesNotWaitForAnEmptyLockAndClearsTemporaryCopies)
{
    {
        // The inner scope makes QSettings write the file before the lock is planted; later its own
        // save would meet that lock.
        QSettings settings(iniPath(), QSettings::IniFormat);
        settings.setValue(u"app_language"_s, u"my"_s);
    }
    // A writer killed after making its lock file and before writing its name into it.
    writeFile(lockPath(), {});
    writeFile(inFolder(u"preferences.ini.aBcDeF"_s), "[General]\ncounter=1\n");
    writeFile(inFolder(u"preferences.ini.Qx7Lm2"_s), "");
    // Shares the prefix but lacks the six-character ending, so the cleanup must leave it alone.
    writeFile(inFolder(u"preferences.ini.bak"_s), "the user's own copy");

    startAndWrite(u"after"_s, u"kill"_s);

    EXPECT_FALSE(QFileInfo::exists(lockPath()));
    EXPECT_EQ(saveCopies(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(inFolder(u"preferences.ini.bak"_s)));
    QSettings stored(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(u"app_language"_s).toString(), u"my"_s);
    EXPECT_EQ(stored.value(u"after"_s).toString(), u"kill"_s);
}

// The pid of a process that has just ended.
qint64 endedProcessId()
{
    QProcess process;
    process.start(u"true"_s, {});
    if (!process.waitForStarted())
        return 0;
    // Read while the process is still known, because QProcess gives 0 once it has finished. The
    // wait that follows collects the child, so the pid no longer names a process.
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

struct LockCase {
    const char *name;
    enum class Owner : quint8 { None, Ended, Running, OtherMachine, HoldsIt } owner;
    // Both the expected return value and whether the file is gone afterwards.
    bool removed;
};

class DeadLockFile
    : public KilledWriter
    , public ::testing::WithParamInterface<LockCase> {};

TEST_P(DeadLockFile, IsRemovedOnlyWhenItsOwnerNoLongerRuns)
{
    // The planted locks hold a pid, a program name and a host name, a line each. The pid means
    // something only if the host is this machine.
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    std::unique_ptr<QLockFile> holder;
    switch (GetParam().owner) {
    case LockCase::Owner::None: writeFile(lockPath(), {}); break;
    case LockCase::Owner::Ended:
        writeFile(lockPath(), QByteArray::number(endedProcessId()) + "\ntavrin\n" + host + '\n');
        break;
    case LockCase::Owner::Running:
        // This test's own pid, which is certain to be running.
        writeFile(lockPath(), QByteArray::number(::getpid()) + "\ntavrin\n" + host + '\n');
        break;
    case LockCase::Owner::OtherMachine:
        // A pid of another machine cannot be looked up here, so the owner has to be taken as
        // alive.
        writeFile(lockPath(), "1\ntavrin\nanother-machine.example\n");
        break;
    case LockCase::Owner::HoldsIt:
        // The holder lives outside the switch, so the lock is still held during the checks below.
        holder = std::make_unique<QLockFile>(lockPath());
        ASSERT_TRUE(holder->tryLock(0));
        break;
    }
    EXPECT_EQ(removeDeadLockFile(lockPath()), GetParam().removed);
    EXPECT_EQ(QFileInfo::exists(lockPath()), !GetParam().removed);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, DeadLockFile,
    ::testing::Values(LockCase{"empty_nobody_holds_it", LockCase::Owner::None, true},
                      LockCase{"names_an_ended_process", LockCase::Owner::Ended, true},
                      LockCase{"names_a_running_process", LockCase::Owner::Running, false},
                      LockCase{"names_another_machine", LockCase::Owner::OtherMachine, false},
                      LockCase{"held_by_its_running_owner", LockCase::Owner::HoldsIt, false}),
    test::CaseName{});

// Real writers killed with SIGKILL at seeded moments, each followed by a start.
TEST_F(KilledWriter, WriterKilledMidWriteNeverStallsTheNextStart)
{
    constexpr quint32 kKills = 100;
    int locksLeft = 0;
    int emptyLocksLeft = 0;
    int copiesLeft = 0;
    for (quint32 seed = 1; seed <= kKills; ++seed) {
        QProcess writer;
        writer.start(QStringLiteral(TAVRIN_PREFS_WRITER), {folder(), QString::number(seed)});
        ASSERT_TRUE(writer.waitForFinished(10'000)) << "seed " << seed;
        // Death by a signal counts as a crash exit. A helper that ended by itself, for example
        // with 2 for wrong arguments, fails here.
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit)
            << "seed " << seed << ": " << writer.readAllStandardError().toStdString();
        // Counted before the start, which clears these leftovers.
        if (QFileInfo(lockPath()).exists()) {
            ++locksLeft;
            if (QFileInfo(lockPath()).size() == 0)
                ++emptyLocksLeft;
        }
        copiesLeft += static_cast<int>(saveCopies().size());

        startAndWrite(u"start"_s, QString::number(seed));
        // startAndWrite reports without stopping the test, so the loop ends here at the first bad
        // seed and names it.
        if (HasFailure()) {
            ADD_FAILURE() << "seed " << seed;
            return;
        }
        EXPECT_FALSE(QFileInfo::exists(lockPath())) << "seed " << seed;
        ASSERT_EQ(saveCopies(), QStringList()) << "seed " << seed;
        QSettings stored(iniPath(), QSettings::IniFormat);
        bool counted = false;
        (void)stored.value(u"counter"_s).toString().toInt(&counted);
        // The helper arms its kill only after one whole write of the counter, so a missing or
        // unreadable number means that a save damaged the file.
        ASSERT_TRUE(counted) << "seed " << seed << ": the file was torn";
        ASSERT_EQ(stored.value(u"start"_s).toString(), QString::number(seed));
    }
    // Only reported, not checked: where a kill lands depends on the machine's timing.
    std::cout << kKills << " kills left " << locksLeft << " locks (" << emptyLocksLeft
              << " empty) and " << copiesLeft << " temporary copies\n";
}

} // namespace
} // namespace tavrin
