/*
 * Starts the recorder as a separate process, kills it at a varying moment and checks what the next
 * start makes of the remains. The child reports over its standard output which draft it opened and
 * how many bytes it took, and that report is later held against the file and the draft row. The
 * database has one user at a time: the fixture closes its own before a child runs, opens it to
 * play the next start, and closes it again before the following run.
 */
#include "fake_service/wait_until.h"
#include "recording_audio.h"
#include "recording_fixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include <iostream>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::runTask;
using test::waitUntil;

// 16000 frames a second of two bytes each, one channel: 16000 * 2 = 32000.
constexpr qint64 kBytesPerSecond = 32000;

/// What one killed recorder said before the kill.
struct KilledRecording {
    // Stays empty when the child ended before its draft line, which the test takes as a failed
    // run.
    QString draftId;
    QString path;
    // Counts samples only, without the WAV header, so it compares with the file size less 44.
    qint64 delivered = 0;
};

/// A recorder process at real-time rate, killed with SIGKILL at a random
/// moment; after each kill this process plays the next start.
class LiveRecordingKill : public test::RecordingFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_toneDir.isValid());
        m_tone = m_toneDir.filePath(u"tone.wav"_s);
        // Thirty seconds outlast every run: at most ten 100 ms chunks plus 99 ms come before the
        // kill.
        ASSERT_TRUE(test::makeCanonicalTone(m_tone, 30.0)) << "sox installed?";
        test::RecordingFixture::SetUp();
        // The database is the child's while it runs.
        m_container.reset();
        m_db.reset();
    }

    /// Runs the child until it took `chunks` chunks, then kills it within the
    /// next 100 ms.
    KilledRecording recordAndKill(int chunks, int extraMs)
    {
        QProcess child;
        KilledRecording said;
        QByteArray pending;
        int seen = 0;
        bool killing = false;
        // Output arrives in arbitrary pieces, so an unfinished line waits in `pending`: of
        // "delivered 3200\ndeliv" only the first line is handled now.
        QObject::connect(&child, &QProcess::readyReadStandardOutput, &child, [&] {
            pending += child.readAllStandardOutput();
            qsizetype end = 0;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QStringList f = QString::fromUtf8(pending.left(end)).split(u' ');
                pending.remove(0, end + 1);
                if (f.value(0) == u"draft") {
                    said.draftId = f.value(1);
                    said.path = f.value(2);
                } else if (f.value(0) == u"delivered") {
                    said.delivered = std::max(said.delivered, f.value(1).toLongLong());
                    // Lines keep coming between the last wanted chunk and the kill. They still
                    // raise `delivered`, but the flag lets only one timer start.
                    if (++seen >= chunks && !killing) {
                        killing = true;
                        QTimer::singleShot(extraMs, &child, [&child] { child.kill(); });
                    }
                }
            }
        });
        child.start(QStringLiteral(TAVRIN_LIVE_RECORDING_KILL_CHILD),
                    {m_dbDir.path(), recordingsFolder(), m_tone});
        // These checks don't stop the function, because gtest's fatal ones need a void return; the
        // caller checks the draft id instead.
        EXPECT_TRUE(child.waitForStarted());
        EXPECT_TRUE(waitUntil([&] { return child.state() == QProcess::NotRunning; }, 30s))
            << "the child did not end";
        EXPECT_TRUE(killing) << child.readAllStandardError().toStdString();
        // Qt reports a process ended by a signal as a crash, so a child that finished by itself
        // fails here.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        return said;
    }

    QTemporaryDir m_toneDir;
    QString m_tone;
};

TEST_F(LiveRecordingKill, EveryKilledRecordingIsOfferedValidAndShortOfAtMostASecond)
{
    // The fixed seed repeats the same chunk counts and delays, though the exact point of the kill
    // still depends on scheduling.
    QRandomGenerator random(20261219);
    const QByteArray source = test::fileBytes(m_tone).mid(44);
    for (int run = 1; run <= 20; ++run) {
        const int chunks = 1 + int(random.bounded(10));
        const int extraMs = int(random.bounded(100));
        const KilledRecording killed = recordAndKill(chunks, extraMs);
        ASSERT_FALSE(killed.draftId.isEmpty()) << "run " << run;

        // Before anything repairs it, the file opens as it was left.
        const auto asLeft = test::openWithSndFile(killed.path);
        ASSERT_TRUE(asLeft.has_value()) << "run " << run;
        const qint64 onDisk = QFileInfo(killed.path).size() - 44;
        // Bytes reported but not yet written are the loss: 35200 delivered with 3200 on disk is
        // 32000, just allowed.
        EXPECT_LE(killed.delivered - onDisk, kBytesPerSecond)
            << "run " << run << ": more than a second lost";
        EXPECT_EQ(test::fileBytes(killed.path).mid(44), source.left(onDisk))
            << "run " << run << ": the samples are the microphone's, in order";

        // The next start offers it, its header repaired and its length right.
        openDatabase();
        openContainer();
        signIn(u"user-a"_s);
        const auto stored = runTask(drafts().latestRestorable({u"user-a"_s, false}));
        ASSERT_TRUE(stored.isSuccess() && stored.data()->has_value()) << "run " << run;
        // Read before the draft is offered, because offering it corrects the row's seconds.
        const qint64 rowSeconds = (*stored.data())->recordingSeconds;
        const std::optional<TranscriptDraft> offered = offeredInANewRun();
        ASSERT_TRUE(offered.has_value()) << "run " << run;
        EXPECT_EQ(offered->id, killed.draftId) << "run " << run;
        EXPECT_EQ(offered->audioPath, killed.path) << "run " << run;
        const auto repaired = test::openWithSndFile(killed.path);
        ASSERT_TRUE(repaired.has_value());
        EXPECT_EQ(repaired->frames * 2, onDisk) << "run " << run;
        // Whole seconds, rounded down: 35200 bytes are 1 second.
        EXPECT_EQ(offered->recordingSeconds, onDisk / kBytesPerSecond) << "run " << run;
        EXPECT_LE(offered->recordingSeconds - rowSeconds, 1) << "run " << run;
        const auto corrected = runTask(drafts().latestRestorable({u"user-a"_s, false}));
        EXPECT_EQ((*corrected.data())->recordingSeconds, offered->recordingSeconds)
            << "run " << run << ": the row's seconds match the file";
        // This run's draft is done with; the file stays.
        ASSERT_TRUE(runTask(drafts().deleteById(killed.draftId)).isSuccess());
        // Closed again so that the next child has the database to itself.
        m_container.reset();
        m_db.reset();
    }
}

} // namespace
} // namespace tavrin
