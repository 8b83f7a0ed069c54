#include "shell_fixture.h"

#include "app/root/connection_watch.h"
#include "app/root/live_updates_offline_banner.h"
#include "app/root/main_layout.h"
#include "app/root/main_layout_providers.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/reverb_service.h"
#include "core/time/fake_random.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// The shell over a real-time server on loopback, everything timed on the
// fixture's fake clock: what the one banner makes of the live link.
class ConnectionWatchTest : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        m_random.pushDouble(0.5); // every reconnect delay is its base: 2 s, 4 s, ...
        m_container = makeContainer(
            {reverbEndpointProvider.overrideWithValue(std::optional<ReverbEndpoint>(
                 ReverbEndpoint{m_service.webSocketUrl().toString(), m_service.options().appKey})),
             reverbRandomProvider.overrideWithValue(&m_random),
             livenessClockProvider.overrideWithValue(&m_clock)});
        signIn({test::shellCompany(u"c1"_s, u"Acme Trading"_s, {u"chat_ask"_s})});
        m_layout = std::make_unique<MainLayout>(*m_container);
        m_layout->resize(1280, 800);
        m_layout->show();
        settle();
        m_socket = m_container->read(reverbServiceProvider);
        ASSERT_TRUE(test::waitUntil([&] { return m_socket->isConnected(); }));
        m_banner = m_layout->findChild<LiveUpdatesOfflineBanner *>();
        ASSERT_NE(m_banner, nullptr);
    }

    void TearDown() override { m_layout.reset(); }

    bool bannerShown() const { return m_banner->strip()->isVisible(); }
    bool linkDegraded() const { return m_container->read(socketLinkDegradedProvider); }

    test::FakeService m_service;
    FakeRandom m_random;
    std::unique_ptr<MainLayout> m_layout;
    std::shared_ptr<ReverbService> m_socket;
    LiveUpdatesOfflineBanner *m_banner = nullptr;
};

// A socket that drops and is back within the grace is not worth a banner.
TEST_F(ConnectionWatchTest, AQuickReconnectionShowsNothing)
{
    m_service.pusher().dropAllConnections();
    ASSERT_TRUE(test::waitUntil([&] { return !m_socket->isConnected(); }));
    m_clock.advance(2s); // the first retry
    ASSERT_TRUE(test::waitUntil([&] { return m_socket->isConnected(); }));
    m_clock.advance(ConnectionWatch::kLinkGrace);
    settle();
    EXPECT_FALSE(linkDegraded());
    EXPECT_FALSE(bannerShown());
}

// A link that stays down says so after the grace, and the banner goes by
// itself once the server takes connections again: the watch reconnects on
// its next re-check rather than waiting for the socket's growing backoff.
TEST_F(ConnectionWatchTest, ALinkDownPastTheGraceShowsReconnectingUntilItIsBack)
{
    m_service.pusher().setRefuseConnections(true);
    m_service.pusher().dropAllConnections();
    ASSERT_TRUE(test::waitUntil([&] { return !m_socket->isConnected(); }));
    m_clock.advance(ConnectionWatch::kLinkGrace - 1ms);
    settle();
    EXPECT_FALSE(bannerShown()) << "still within the grace";
    m_clock.advance(1ms);
    ASSERT_TRUE(test::waitUntil([&] { return bannerShown(); }));
    EXPECT_EQ(m_banner->stripText(), u"Reconnecting… Live updates are paused."_s);

    // Down for long: the socket's own retries are 30 s apart by now.
    for (int i = 0; i < 4; ++i) {
        m_clock.advance(30s);
        ASSERT_TRUE(test::waitUntil([&] { return !m_socket->isConnecting(); }));
    }
    m_service.pusher().setRefuseConnections(false);
    m_clock.advance(ConnectionWatch::kRecheckInterval);
    ASSERT_TRUE(test::waitUntil([&] { return m_socket->isConnected(); }))
        << "the watch's re-check reconnects";
    ASSERT_TRUE(test::waitUntil([&] { return !bannerShown(); }));
    EXPECT_FALSE(linkDegraded());
}

} // namespace
} // namespace tavrin
