/*
 * Runs SingleInstanceGuard against a local socket and lock file in a temporary folder. One guard
 * claims the path and listens; a later claim sends its links and files over a length-prefixed
 * frame and reports what became of them. Hand-written frames show which input is refused, and a
 * fake clock drives the deadline of a silent peer. Guards in one test share a socket path, so the
 * first must stay alive while the second claims.
 */
#include "app/services/single_instance_guard.h"

#include "app/services/app_link_source.h"
#include "app/services/desktop_share_channel.h"
#include "app/services/shared_file_fixture.h"
#include "core/time/fake_clock.h"
#include "fake_service/wait_until.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using Claim = SingleInstanceGuard::Claim;

class SingleInstance : public test::SharedFileFixture {
protected:
    // Every guard made here gets the same socket path and clock, so two of them in one test
    // compete for the same claim. The silent-peer test counts on the 3000 ms.
    std::unique_ptr<SingleInstanceGuard> guard()
    {
        return std::make_unique<SingleInstanceGuard>(SingleInstanceGuard::Options{
            m_dir.filePath(u"tavrin.socket"_s), &m_clock, std::chrono::milliseconds(3000),
            std::chrono::milliseconds(3000)});
    }

    // A peer that speaks the frame by hand: what arrives from outside.
    QByteArray sendRaw(const QByteArray &bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(m_dir.filePath(u"tavrin.socket"_s));
        EXPECT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        socket.flush();
        QByteArray answer;
        // Ends on the first bytes or on a disconnect, so a peer that is closed without an answer
        // gives an empty result instead of a timeout.
        EXPECT_TRUE(test::waitUntil([&] {
            answer += socket.readAll();
            return !answer.isEmpty() || socket.state() == QLocalSocket::UnconnectedState;
        }));
        return answer + socket.readAll();
    }

    static QByteArray frame(const QByteArray &message)
    {
        // The header may start uninitialized because the next line writes all four bytes: a 9-byte
        // message gives 00 00 00 09.
        QByteArray header(4, Qt::Uninitialized);
        qToBigEndian<quint32>(quint32(message.size()), header.data());
        return header + message;
    }

    FakeClock m_clock;
};

TEST_F(SingleInstance, ASecondStartHandsItsLinkAndFilesOverAndStops)
{
    auto first = guard();
    ASSERT_EQ(test::runTask(first->claim({})), Claim::primary);
    ASSERT_TRUE(first->isListening());
    // The spy sits on the first guard, because the hand-over arrives at the primary and not at the
    // start that sends it.
    QSignalSpy received(first.get(), &SingleInstanceGuard::handOverReceived);

    auto second = guard();
    const InstanceHandOver mine{{u"miravel://calendar"_s}, {m_file}};
    EXPECT_EQ(test::runTask(second->claim(mine)), Claim::handedOver);
    EXPECT_FALSE(second->isListening());

    // The second claim may finish before the primary emits its signal, so the test waits here
    // instead of reading the spy at once.
    ASSERT_TRUE(test::waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received.at(0).at(0).value<InstanceHandOver>(), mine);
}

TEST_F(SingleInstance, TheHandOverReachesTheLinkStreamAndTheShareChannel)
{
    AppLinkSource links;
    DesktopShareChannel shares;
    QSignalSpy linked(&links, &AppLinkSource::linkReceived);
    // Calls the delivery step directly, without a socket: the link leaves as a signal at once,
    // while the files are kept until someone asks.
    deliverHandOver(InstanceHandOver{{u"miravel://share"_s}, {m_file}}, links, shares);

    ASSERT_EQ(linked.size(), 1);
    // Nobody listened yet: the files wait for the first "getInitialShare".
    const ShareChannelReply reply = test::runTask(shares.getInitialShare());
    ASSERT_EQ(reply.kind, ShareChannelReply::Kind::value);
    EXPECT_EQ(SharePayload::fromChannel(reply.value.toMap()).filePaths, QStringList{m_file});
    // The first call took the waiting files, so a second one gets null and the same share is not
    // handled twice.
    EXPECT_TRUE(test::runTask(shares.getInitialShare()).value.isNull());
}

TEST_F(SingleInstance, GarbageIsRefusedAndNothingIsDelivered)
{
    auto first = guard();
    ASSERT_EQ(test::runTask(first->claim({})), Claim::primary);
    QSignalSpy received(first.get(), &SingleInstanceGuard::handOverReceived);
    QSignalSpy refused(first.get(), &SingleInstanceGuard::handOverRefused);

    EXPECT_EQ(sendRaw(frame("{not json")), QByteArray("R"));
    // Well-formed JSON in a correct frame is still refused when a link has a foreign scheme; the
    // next line does the same for a path that names a folder.
    EXPECT_EQ(sendRaw(frame(R"({"links":["https://evil.example/x"]})")), QByteArray("R"));
    EXPECT_EQ(sendRaw(frame(R"({"files":["/etc"]})")), QByteArray("R"));
    // A length past the limit is refused before the body is read.
    EXPECT_EQ(sendRaw(QByteArray("\x7f\xff\xff\xff", 4) + "x"), QByteArray("R"));
    // More bytes than the frame announces.
    EXPECT_EQ(sendRaw(frame(R"({"links":[]})") + "tail"), QByteArray("R"));

    // One refusal for each raw frame above, so none is counted twice or dropped without a signal.
    EXPECT_EQ(refused.size(), 5);
    EXPECT_EQ(received.size(), 0);
    // The primary still serves a proper start afterwards.
    EXPECT_EQ(test::runTask(guard()->claim({{u"miravel://share"_s}, {}})), Claim::handedOver);
}

TEST_F(SingleInstance, ASilentPeerIsDroppedAtItsDeadline)
{
    auto first = guard();
    ASSERT_EQ(test::runTask(first->claim({})), Claim::primary);
    QLocalSocket silent;
    silent.connectToServer(m_dir.filePath(u"tavrin.socket"_s));
    ASSERT_TRUE(silent.waitForConnected(2000));
    // Half of the four-byte header: the guard cannot know the length yet and has to keep waiting.
    silent.write(QByteArray("\x00\x00", 2));
    silent.flush();
    // The guard must have taken the peer in before the clock moves, or the deadline would not
    // count from before the advance.
    ASSERT_TRUE(test::waitUntil([&] { return first->pendingPeers() == 1; }));

    m_clock.advance(std::chrono::milliseconds(2999));
    // Gives a drop that comes too early the chance to show before the state is checked at 2999 ms.
    QCoreApplication::processEvents();
    EXPECT_EQ(silent.state(), QLocalSocket::ConnectedState);
    // 2999 + 1 reaches the 3000 ms given in guard().
    m_clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(test::waitUntil([&] { return silent.state() == QLocalSocket::UnconnectedState; }));
}

TEST_F(SingleInstance, ALeftOverSocketOfAnEndedProgramIsTakenOver)
{
    // A crashed program leaves its socket file; its lock died with it.
    QFile stale(m_dir.filePath(u"tavrin.socket"_s));
    // An ordinary empty file occupies the socket path, so the guard has to clear it away before it
    // can listen there.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    {
        // The inner scope destroys this guard, so the next claim meets a path whose owner is gone.
        auto ended = guard();
        ASSERT_EQ(test::runTask(ended->claim({})), Claim::primary);
    }
    auto next = guard();
    EXPECT_EQ(test::runTask(next->claim({})), Claim::primary);
    EXPECT_TRUE(next->isListening());
}

TEST_F(SingleInstance, AnEmptyLockOfAProgramKilledWhileTakingItIsTakenOver)
{
    // Killed after making the lock file and before writing its name into it.
    QFile empty(m_dir.filePath(u"tavrin.socket.lock"_s));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    auto next = guard();
    EXPECT_EQ(test::runTask(next->claim({})), Claim::primary);
    EXPECT_TRUE(next->isListening());
}

TEST_F(SingleInstance, AHeldLockWithoutAServerMeansTheOtherProgramStillRuns)
{
    // Held as an earlier version holds it (QLockFile takes the same kernel lock).
    QLockFile held(m_dir.filePath(u"tavrin.socket.lock"_s));
    // A timeout of 0 means one try without waiting. The lock stays held until the end of the test,
    // past the claim below.
    ASSERT_TRUE(held.tryLock(0));
    // Another live owner holds the lock but nothing listens: never a second primary.
    auto late = std::make_unique<SingleInstanceGuard>(SingleInstanceGuard::Options{
        m_dir.filePath(u"tavrin.socket"_s), &m_clock, std::chrono::milliseconds(3000),
        std::chrono::milliseconds(200)});
    // There is a link to hand over but no server to take it, so the result is neither handedOver
    // nor primary.
    EXPECT_EQ(test::runTask(late->claim({{u"miravel://share"_s}, {}})), Claim::otherRunning);
}

TEST(SingleInstanceUnusableFolder, RunsAloneRatherThanNotAtAll)
{
    FakeClock clock;
    // The lock file cannot be created in a folder that does not exist. The claim still gives
    // primary, but without listening, and the log tells why.
    SingleInstanceGuard alone(SingleInstanceGuard::Options{
        u"/nonexistent-tavrin-folder/tavrin.socket"_s, &clock, std::chrono::milliseconds(3000),
        std::chrono::milliseconds(200)});
    test::LogCapture log;
    EXPECT_EQ(test::runTask(alone.claim({})), Claim::primary);
    EXPECT_FALSE(alone.isListening());
    EXPECT_TRUE(log.contains(u"cannot take the single-instance lock"_s));
}

TEST(SingleInstancePath, OneProgramPerDataFolder)
{
    // Each data folder holds its own database: starts over different ones never meet.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // The path is worked out from the environment at each call, so changing the variable between
    // calls is enough to act as another data folder.
    qputenv("XDG_DATA_HOME", "/tmp/tavrin-a");
    const QString first = SingleInstanceGuard::defaultServerPath();
    EXPECT_EQ(SingleInstanceGuard::defaultServerPath(), first);
    qputenv("XDG_DATA_HOME", "/tmp/tavrin-b");
    EXPECT_NE(SingleInstanceGuard::defaultServerPath(), first);
    // Puts the environment back for later tests in this process; an empty value counts as unset,
    // so the variable is removed again.
    if (saved.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}

} // namespace
} // namespace tavrin
