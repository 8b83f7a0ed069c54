/*
 * Exercises the providers that own a session's socket: connecting, retrying, reacting to network
 * and window state, closing at the end of the session and signing channels. Each test changes
 * state through a provider's notifier, the fake server or the container, then checks the service
 * and, where it matters, the server's own connection count. Opening and closing cross a real
 * loopback connection, so those checks poll with waitUntil instead of moving the clock.
 */
#include "core/lifecycle/app_resumed_provider.h"
#include "core/network/liveness_providers.h"
#include "core/socket/reverb_providers.h"

#include "core/socket/session_socket_fixture.h"
#include "support/log_capture.h"

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::runTask;
using test::waitUntil;

class ReverbProviders : public test::SessionSocketFixture {};

TEST_F(ReverbProviders, ConnectOnceAndDisposeTheServiceWithTheContainer)
{
    connectSession();
    // This shared pointer keeps the service alive after the container is disposed, so its final
    // state can still be read. It is released when the test body ends, before TearDown waits for
    // the service to expire.
    std::shared_ptr<ReverbService> service = m_container->read(reverbServiceProvider);
    EXPECT_TRUE(service->isConnected());
    EXPECT_EQ(m_service.pusher().connectionCount(), 1);
    // A second read shares the one service and connection.
    EXPECT_EQ(m_container->read(reverbServiceProvider).get(), service.get());

    m_container->dispose();
    EXPECT_TRUE(waitUntil([&] { return service->isDisposed() && !service->isConnected(); }));
    EXPECT_TRUE(waitUntil([&] { return m_service.pusher().connectionCount() == 0; }));
}

TEST_F(ReverbProviders, AFailedConnectionYieldsFalseAndKeepsRetrying)
{
    m_service.pusher().setRefuseConnections(true);
    const Result<bool> connected = runTask(m_container->future(reverbConnectionProvider));
    ASSERT_TRUE(connected.isSuccess()); // never an error state
    EXPECT_FALSE(*connected.data());
    // The retry timer sits on the fake clock, which this test does not advance, so the retry stays
    // pending.
    EXPECT_TRUE(reverb().isReconnectScheduled());
}

TEST_F(ReverbProviders, ReturningInternetReconnectsAtOnce)
{
    m_service.pusher().setRefuseConnections(true);
    (void)runTask(m_container->future(reverbConnectionProvider));
    ASSERT_FALSE(reverb().isConnected());
    // Reading the provider builds it; until then nothing here reacts to the connectivity changes
    // below.
    m_container->read(reverbReconnectProvider);
    // The server accepts again before the online news arrives. The clock stands still throughout,
    // so the retry scheduled by the failed attempt cannot be what connects.
    m_service.pusher().setRefuseConnections(false);

    // Offline news changes nothing; coming back online connects without
    // waiting for the reconnect delay.
    m_container->read(checkHasInternetProvider.notifier()).setState(false);
    EXPECT_FALSE(reverb().isConnecting());
    m_container->read(checkHasInternetProvider.notifier()).setState(true);
    EXPECT_TRUE(waitUntil([&] { return reverb().isConnected(); }));
}

TEST_F(ReverbProviders, AHandshakeInTheBackgroundIsReplayedWhenTheWindowComesBack)
{
    // Set before connecting, so that the handshake completes while the window is in the background
    // and the event is held back.
    m_container->read(appResumedProvider.notifier()).setState(false);
    int connectedEvents = 0;
    ConnectedListener listener = reverb().onConnected([&] { ++connectedEvents; });
    connectSession();
    EXPECT_EQ(connectedEvents, 0);
    m_container->read(appResumedProvider.notifier()).setState(true);
    EXPECT_EQ(connectedEvents, 1);
    // A second trip to the background with no new handshake replays nothing: the count stays at 1.
    m_container->read(appResumedProvider.notifier()).setState(false);
    m_container->read(appResumedProvider.notifier()).setState(true);
    EXPECT_EQ(connectedEvents, 1);
}

TEST_F(ReverbProviders, TheSessionCleanerClosesTheSocketForGood)
{
    // Without a service nothing is created.
    runTask(disconnectSessionSocket(*m_container));
    EXPECT_FALSE(m_container->exists(reverbServiceProvider));

    connectSession();
    runTask(disconnectSessionSocket(*m_container));
    EXPECT_FALSE(reverb().isConnected());
    // Being disconnected is not enough: a pending retry timer would open the socket again later.
    EXPECT_FALSE(reverb().isReconnectScheduled());
    EXPECT_TRUE(waitUntil([&] { return m_service.pusher().connectionCount() == 0; }));
}

// The session container binds the service's signer; a container without it
// signs nothing and says so, rather than sending an unsigned subscription.
TEST_F(ReverbProviders, ChannelsAreSignedByTheServiceOnlyWhenBound)
{
    connectSession();
    // The signature covers the socket id as well as the channel name, which is why the session is
    // connected first.
    const ChannelAuth signedAuth =
        runTask(m_container->read(channelAuthorizerProvider)
                    ->authorize(SocketChannels::privateUser(test::kSessionUser),
                                reverb().socketId().value_or(QString())));
    EXPECT_FALSE(signedAuth.value(u"auth"_s).isEmpty());

    ProviderContainer unbound({}, m_clock);
    test::LogCapture log;
    EXPECT_TRUE(
        runTask(unbound.read(channelAuthorizerProvider)->authorize(u"private-user.7"_s, u"1.2"_s))
            .isEmpty());
    EXPECT_TRUE(log.contains(u"No channel authorizer is set"_s));
}

} // namespace
} // namespace tavrin
