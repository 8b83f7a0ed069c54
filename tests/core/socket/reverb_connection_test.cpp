/*
 * Checks the link itself: the address built from the setting, the handshake, the heartbeat,
 * retries with growing delays, the wait for the first frame, disconnecting, and the listeners told
 * about it all. The fixture's fake clock drives the timers, so a test can stop a millisecond short
 * of a limit, while connecting and closing go over a real loopback socket and are waited for.
 * Delays depend on a scripted random value u, where 0.5 means no jitter. The usual path is a drop
 * or failure, a scheduled retry, an advance of the clock and a new handshake, which sets the
 * attempt count back to zero.
 */
#include "core/async/first_frame_gate.h"
#include "core/backends/backend_loader.h"
#include "core/socket/connected_listener.h"
#include "core/socket/reverb_address.h"

#include "core/socket/reverb_fixture.h"
#include "support/case_name.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::ReverbFixture;
using test::waitUntil;

struct AddressCase {
    const char *name;
    QString setting;
    QString expected;
};

class ReverbAddressRules : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ReverbAddressRules, KeepsSchemeHostAndPort)
{
    // The setting supplies the scheme, host and port; the path and query are replaced by the app
    // path with the key.
    EXPECT_EQ(reverbAddress({GetParam().setting, u"key-1"_s}).toString(), GetParam().expected);
}

// https turns into wss and a bare host gets wss, whereas an explicit ws stays ws. A missing
// setting still yields an address, but one without a host.
INSTANTIATE_TEST_SUITE_P(
    Settings, ReverbAddressRules,
    ::testing::Values(
        AddressCase{"wss_without_port", u"wss://rt.example.com"_s,
                    u"wss://rt.example.com/app/key-1?protocol=7&client=qtwebsockets&version=1.0"_s},
        AddressCase{"path_dropped", u"wss://rt.example.com/some/path?x=1"_s,
                    u"wss://rt.example.com/app/key-1?protocol=7&client=qtwebsockets&version=1.0"_s},
        AddressCase{
            "wss_with_port", u"wss://rt.example.com:6001"_s,
            u"wss://rt.example.com:6001/app/key-1?protocol=7&client=qtwebsockets&version=1.0"_s},
        AddressCase{"local_ws_with_port", u"ws://127.0.0.1:8781"_s,
                    u"ws://127.0.0.1:8781/app/key-1?protocol=7&client=qtwebsockets&version=1.0"_s},
        AddressCase{"https_becomes_wss", u"https://rt.example.com"_s,
                    u"wss://rt.example.com/app/key-1?protocol=7&client=qtwebsockets&version=1.0"_s},
        AddressCase{"bare_host", u"rt.example.com"_s,
                    u"wss://rt.example.com/app/key-1?protocol=7&client=qtwebsockets&version=1.0"_s},
        AddressCase{"missing_setting", QString(),
                    u"wss:/app/key-1?protocol=7&client=qtwebsockets&version=1.0"_s}),
    test::CaseName{});

TEST_F(ReverbFixture, HandshakeGivesTheSocketIdOnTheAppPath)
{
    connectNow();
    ASSERT_EQ(m_service.pusher().socketIds().size(), 1);
    const QString id = m_service.pusher().socketIds().first();
    // The client's id must be the one the server gave out, since the server knows the connection
    // by it.
    EXPECT_EQ(m_reverb->socketId(), id);
    EXPECT_EQ(m_service.pusher().requestPath(id),
              u"/app/test-app-key?protocol=7&client=qtwebsockets&version=1.0"_s);
    // A second connect while connected opens nothing new.
    EXPECT_TRUE(test::runTask(m_reverb->connect()).isSuccess());
    EXPECT_EQ(m_service.pusher().connectionCount(), 1);
}

TEST_F(ReverbFixture, ServerPingIsAnsweredWithPong)
{
    connectNow();
    QSignalSpy pongs(&m_service.pusher(), &test::FakePusherServer::pongReceived);
    m_service.pusher().ping();
    EXPECT_TRUE(waitUntil([&] { return pongs.count() == 1; }));
}

TEST_F(ReverbFixture, AnsweredPingsKeepTheConnection)
{
    connectNow();
    QSignalSpy pings(&m_service.pusher(), &test::FakePusherServer::pingReceived);
    for (int round = 1; round <= 3; ++round) {
        m_clock.advance(15s);
        // The heartbeat falls due 15 s after the previous one, so each round advances by a full
        // interval and expects one more ping.
        ASSERT_TRUE(waitUntil([&] { return pings.count() == round; }));
        // The pong cancels the 10 s limit: only the heartbeat stays scheduled.
        ASSERT_TRUE(waitUntil([&] { return m_clock.pendingTimers() == 1; }));
    }
    // Ten seconds would run out a pong limit that had been left behind, yet is less than the 15 s
    // to the next heartbeat. A stale limit would therefore show up here as a closed connection.
    m_clock.advance(10s);
    EXPECT_TRUE(m_reverb->isConnected());
    EXPECT_EQ(m_service.pusher().connectionCount(), 1);
}

TEST_F(ReverbFixture, MissingPongClosesAndReconnects)
{
    connectNow();
    const QString firstId = *m_reverb->socketId();
    m_service.pusher().setAnswerPings(false);
    QSignalSpy pings(&m_service.pusher(), &test::FakePusherServer::pingReceived);
    m_clock.advance(15s);
    ASSERT_TRUE(waitUntil([&] { return pings.count() == 1; }));
    // The pong limit is 10 s from the ping: after 9999 ms the link still stands, and one more
    // millisecond closes it.
    m_clock.advance(9999ms);
    EXPECT_TRUE(m_reverb->isConnected());
    m_clock.advance(1ms);
    EXPECT_FALSE(m_reverb->isConnected());
    // The id goes with the connection. A stale one would name a socket the server no longer has.
    EXPECT_FALSE(m_reverb->socketId().has_value());
    ASSERT_TRUE(m_reverb->isReconnectScheduled());
    EXPECT_EQ(m_clock.nextDueIn(), std::chrono::microseconds(2s)); // u = 0.5: no jitter

    m_service.pusher().setAnswerPings(true);
    m_clock.advance(2s);
    ASSERT_TRUE(waitUntil([&] { return m_reverb->isConnected(); }));
    // A reconnect is a new handshake with a new id, and success clears the attempt count so that
    // the next failure starts again from 2 s.
    EXPECT_NE(m_reverb->socketId(), firstId);
    EXPECT_EQ(m_reverb->reconnectAttempts(), 0);
}

// A random value and the factor it must give. The rows lie on 0.8 + 0.4 * u, so 0.25 gives 0.9 and
// the delay stays within a fifth of its base either way.
struct BackoffCase {
    const char *name;
    double u;
    double factor; // delay / base
};

class ReverbBackoff
    : public ReverbFixture
    , public ::testing::WithParamInterface<BackoffCase> {};

TEST_P(ReverbBackoff, FollowsTheScheduleWithinTheJitter)
{
    scriptJitter(GetParam().u);
    m_service.pusher().setRefuseConnections(true);
    const VoidResult first = test::runTask(m_reverb->connect());
    ASSERT_TRUE(first.isFailure());
    // The base doubles from 2 s and is capped at 30 s, where the next doubling would give 32 s.
    // The repeated 30 s entries check that it stays there.
    const std::chrono::seconds bases[] = {2s, 4s, 8s, 16s, 30s, 30s, 30s};
    for (std::size_t attempt = 0; attempt < std::size(bases); ++attempt) {
        ASSERT_TRUE(m_reverb->isReconnectScheduled()) << attempt;
        const auto due = m_clock.nextDueIn();
        ASSERT_TRUE(due.has_value());
        using Millis = std::chrono::duration<double, std::milli>;
        // For example, the fifth delay with u = 0 is 30 s * 0.8 = 24 s. The tolerance of 1 ms
        // below absorbs rounding and the last row's u, which is just under 1.
        const double expectedMs = Millis(bases[attempt]).count() * GetParam().factor;
        const double dueMs = Millis(*due).count();
        EXPECT_NEAR(dueMs, expectedMs, 1.0) << attempt;
        // The counter is raised when a retry is scheduled, not when it runs, so it already reads 1
        // after the first failure.
        EXPECT_EQ(m_reverb->reconnectAttempts(), static_cast<qint64>(attempt + 1));
        m_clock.advance(*due);
        // The refused attempt fails over loopback and schedules the next one.
        ASSERT_TRUE(waitUntil(
            [&] { return !m_reverb->isConnecting() && m_reverb->isReconnectScheduled(); }));
    }
    m_service.pusher().setRefuseConnections(false);
    // Seven retries were refused in the loop, and an eighth is already scheduled by the last of
    // them; that one gets through.
    m_clock.advance(*m_clock.nextDueIn());
    ASSERT_TRUE(waitUntil([&] { return m_reverb->isConnected(); }));
    EXPECT_EQ(m_reverb->reconnectAttempts(), 0);
}

INSTANTIATE_TEST_SUITE_P(Jitter, ReverbBackoff,
                         ::testing::Values(BackoffCase{"lowest", 0.0, 0.8},
                                           BackoffCase{"middle", 0.5, 1.0},
                                           BackoffCase{"quarter", 0.25, 0.9},
                                           BackoffCase{"highest", 0.999999, 1.2}),
                         test::CaseName{});

TEST_F(ReverbFixture, MissingSettingFailsAndRetriesAfterTwoSeconds)
{
    m_endpoint = ReverbEndpoint{QString(), u"test-app-key"_s};
    scriptJitter(0.0);
    EXPECT_TRUE(test::runTask(m_reverb->connect()).isFailure());
    ASSERT_TRUE(m_reverb->isReconnectScheduled());
    // The first base of 2 s times the lowest factor 0.8.
    EXPECT_EQ(m_clock.nextDueIn(), std::chrono::microseconds(1600ms));
}

TEST_F(ReverbFixture, UnloadedConfigurationFailsAndRetries)
{
    // No endpoint at all, as opposed to one with an empty address. It counts as a failure that may
    // pass, so a retry is scheduled here too.
    m_endpoint.reset();
    EXPECT_TRUE(test::runTask(m_reverb->connect()).isFailure());
    EXPECT_TRUE(m_reverb->isReconnectScheduled());
}

// Without Qt WebSockets' back end the link fails as an unreachable service
// does, and retries; the back end in its folder connects it again.
TEST_F(ReverbFixture, MissingWebSocketBackEndFailsAndRetriesThenConnects)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    setBackendFolder(empty.path());
    const VoidResult missing = test::runTask(m_reverb->connect());
    // The folder is set for more than this object, so it is put back before the first assertion
    // that could leave the test early. The retry below also needs it restored.
    setBackendFolder({});
    ASSERT_TRUE(missing.isFailure());
    EXPECT_TRUE(missing.error().value_or(QString()).contains(u"WebSocket back end"_s));
    EXPECT_FALSE(m_reverb->isConnected());
    EXPECT_TRUE(m_reverb->isReconnectScheduled());
    EXPECT_EQ(m_service.pusher().connectionCount(), 0);

    ASSERT_TRUE(m_clock.nextDueIn().has_value());
    m_clock.advance(*m_clock.nextDueIn());
    EXPECT_TRUE(waitUntil([&] { return m_reverb->isConnected(); }));
}

// Until the first screen has been painted the link loads nothing: it connects
// once the gate opens, and a disconnection meanwhile ends the wait for good.
TEST_F(ReverbFixture, AConnectionBeforeTheFirstFrameWaitsForIt)
{
    FirstFrameGate &gate = FirstFrameGate::instance();
    gate.hold(m_clock, 1s);
    // The gate is a single shared instance. Opening it on every way out keeps a failed test from
    // holding up the connections of later ones.
    const auto reopen = qScopeGuard([&gate] { gate.open(); });
    auto waiting = m_reverb->connect();
    // The attempt has begun although nobody awaits the task yet, and waiting at the gate counts as
    // connecting.
    EXPECT_TRUE(m_reverb->isConnecting());
    // Only the gate's limit is pending: no socket, so no open limit either.
    EXPECT_EQ(m_clock.pendingTimers(), 1);
    EXPECT_EQ(m_service.pusher().connectionCount(), 0);
    gate.open();
    EXPECT_TRUE(test::runTask(std::move(waiting)).isSuccess());
    EXPECT_TRUE(m_reverb->isConnected());
    EXPECT_EQ(m_service.pusher().connectionCount(), 1);
}

TEST_F(ReverbFixture, ADisconnectionWhileWaitingForTheFirstFrameEndsTheAttempt)
{
    FirstFrameGate &gate = FirstFrameGate::instance();
    gate.hold(m_clock, 1s);
    const auto reopen = qScopeGuard([&gate] { gate.open(); });
    auto stale = m_reverb->connect();
    // Disconnects while the first attempt is still held at the gate, so there is no socket to
    // close and the attempt itself has to be ended.
    test::runTask(m_reverb->disconnect());
    // A new attempt after the disconnection is the one that connects.
    auto fresh = m_reverb->connect();
    // The gate was held with a limit of 1 s, so the clock opens it here without a call to open().
    // Both attempts are released at that moment.
    m_clock.advance(1s);
    EXPECT_TRUE(gate.isOpen());
    const VoidResult ended = test::runTask(std::move(stale));
    ASSERT_TRUE(ended.isFailure());
    // The first attempt must recognise that it is outdated and report the disconnection. If it
    // went on, the server would see two connections in place of the one expected below.
    EXPECT_EQ(ended.error().value_or(QString()), u"Disconnected"_s);
    EXPECT_TRUE(test::runTask(std::move(fresh)).isSuccess());
    EXPECT_TRUE(m_reverb->isConnected());
    EXPECT_EQ(m_service.pusher().connectionCount(), 1);
    EXPECT_FALSE(m_reverb->isReconnectScheduled());
}

TEST_F(ReverbFixture, DisconnectDoesNotReconnectAndDisposeIsFinal)
{
    connectNow();
    test::runTask(m_reverb->disconnect());
    EXPECT_FALSE(m_reverb->isConnected());
    // A wanted disconnection must not look like a drop, or the client would connect again by
    // itself.
    EXPECT_FALSE(m_reverb->isReconnectScheduled());
    EXPECT_TRUE(waitUntil([&] { return m_service.pusher().connectionCount() == 0; }));

    test::runTask(m_reverb->dispose());
    // After dispose, connect reports success without connecting, so a late caller gets neither an
    // error nor a retry.
    EXPECT_TRUE(test::runTask(m_reverb->connect()).isSuccess()); // returns at once
    EXPECT_FALSE(m_reverb->isConnected());
    EXPECT_EQ(m_service.pusher().connectionCount(), 0);
}

// Whoever shows the link's state hears of every change, in the background
// too: the handshake, a drop, each failed attempt, and the sign-out's close.
TEST_F(ReverbFixture, LinkEventsFollowEveryChangeOfTheLink)
{
    QList<bool> seen;
    // Records the state as seen from inside the callback, so the list also shows that the state
    // has changed before the listener is told.
    ConnectedListener listener =
        m_reverb->onLinkEvent([&] { seen.append(m_reverb->isConnected()); });
    m_foreground = false; // no connected signal owed to anyone: link events still come
    connectNow();
    EXPECT_EQ(seen, (QList<bool>{true}));

    scriptJitter(0.5); // the retries come after exactly 2 s, then 4 s
    m_service.pusher().setRefuseConnections(true);
    m_service.pusher().dropAllConnections();
    // The server's drop arrives over the real socket. Waiting for a last entry of false makes sure
    // that the event has come, not just the change of state.
    ASSERT_TRUE(
        waitUntil([&] { return !m_reverb->isConnected() && !seen.isEmpty() && !seen.last(); }));
    // Remembered because a refused attempt adds another false: the value alone could not tell it
    // from the drop, but the length can.
    const qsizetype afterDrop = seen.size();
    m_clock.advance(2s);
    ASSERT_TRUE(waitUntil([&] { return seen.size() > afterDrop && !m_reverb->isConnecting(); }));
    EXPECT_FALSE(seen.last()) << "a refused attempt is told as well";

    m_service.pusher().setRefuseConnections(false);
    // The second retry is due after 4 s, so 5 s is enough to start it.
    m_clock.advance(5s);
    ASSERT_TRUE(waitUntil([&] { return m_reverb->isConnected(); }));
    EXPECT_TRUE(seen.last());

    const qsizetype beforeClose = seen.size();
    test::runTask(m_reverb->disconnect());
    ASSERT_GT(seen.size(), beforeClose);
    EXPECT_FALSE(seen.last());
    listener.cancel();
    // This connection would add true, so a last entry that is still false proves the listener is
    // gone.
    connectNow();
    EXPECT_FALSE(seen.last()) << "a cancelled listener hears nothing more";
}

TEST_F(ReverbFixture, BackgroundHandshakeOwesOneConnectedSignal)
{
    int connectedEvents = 0;
    ConnectedListener listener = m_reverb->onConnected([&] { ++connectedEvents; });
    m_foreground = false;
    connectNow();
    // The handshake took place in the background, so the signal is held back and owed.
    EXPECT_EQ(connectedEvents, 0);
    m_reverb->onUserPresent();
    EXPECT_EQ(connectedEvents, 1);
    // The debt was settled by the first call. Without that rule each return of the user would look
    // like a new connection.
    m_reverb->onUserPresent();
    EXPECT_EQ(connectedEvents, 1);
}

TEST_F(ReverbFixture, ReconnectListenerSkipsTheFirstConnectionAndSpacesCalls)
{
    int calls = 0;
    // The listener is attached before the first connection, so that one is seen and must be passed
    // over as no reconnect.
    ConnectedListener listener = listenSocketReconnect(*m_reverb, [&] { ++calls; });
    connectNow();
    EXPECT_EQ(calls, 0);

    // Takes 2 s of fake time per round, since the count is cleared by each success and the first
    // delay applies again.
    auto dropAndReconnect = [&] {
        m_service.pusher().dropAllConnections();
        ASSERT_TRUE(waitUntil([&] { return m_reverb->isReconnectScheduled(); }));
        m_clock.advance(*m_clock.nextDueIn());
        ASSERT_TRUE(waitUntil([&] { return m_reverb->isConnected(); }));
    };
    dropAndReconnect();
    EXPECT_EQ(calls, 1);
    dropAndReconnect(); // 2 s later: within 5 s of the last call
    EXPECT_EQ(calls, 1);
    // The last call came at 2 s and the second reconnect at 4 s. With 5 s here and 2 s for the
    // retry, the third comes at 11 s, which is 9 s after the last call and so lets it through.
    m_clock.advance(5s);
    dropAndReconnect();
    EXPECT_EQ(calls, 2);

    listener.cancel();
    // Well past the spacing, so the unchanged count below is due to the cancellation and not to
    // the 5 s rule.
    m_clock.advance(10s);
    dropAndReconnect();
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace tavrin
