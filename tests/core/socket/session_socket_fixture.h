#pragma once

#include "base_repositories/api/base_api_service.h"
#include "base_repositories/reverb_auth/reverb_auth_providers.h"
#include "core/socket/reverb_fixture.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/routing/socket_session.h"
#include "core/socket/socket_channels.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "core/time/fake_random.h"
#include "fake_service/fake_service.h"
#include "fake_service/realtime_routes.h"
#include "fake_service/wait_until.h"
#include "support/run_task.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tavrin::test {

inline const QString kSessionUser = kSocketTestUser;
inline const QString kSessionCompany = QStringLiteral("c1");

/// A session container whose real-time providers point at the in-process fake
/// service over loopback, its timers on a FakeClock. Tests add their own
/// overrides (targets, ports) through extraOverrides() before SetUp builds it.
class SessionSocketFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        m_service.addUser({kSessionUser, QStringLiteral("token-7"), {}});
        m_feed = std::make_shared<FakeCheckFeed>();
        installRealtimeRoutes(m_service, m_feed);
        m_api = std::make_shared<BaseAPIService>(m_service.baseUrl().toString(),
                                                 fakeApiEnvironment(m_service, m_clock, m_random));
        std::vector<Override> overrides{
            reverbEndpointProvider.overrideWithValue(
                ReverbEndpoint{m_service.webSocketUrl().toString(), m_service.options().appKey}),
            reverbAuthApiProvider.overrideWithValue(m_api),
            reverbChannelAuthorizerOverride(),
            reverbRandomProvider.overrideWithValue(&m_random),
            socketSessionProvider.overrideWithValue(m_session),
        };
        for (Override &extra : extraOverrides())
            overrides.push_back(std::move(extra));
        m_container = std::make_unique<ProviderContainer>(std::move(overrides), m_clock);
    }

    void TearDown() override
    {
        // The service closes its socket after the container has gone, on the
        // fixture's clock: that must be over before the clock goes. (Tests
        // wait for their own HTTP calls.)
        std::weak_ptr<ReverbService> service;
        if (m_container && !m_container->isDisposed() && m_container->exists(reverbServiceProvider))
            service = m_container->read(reverbServiceProvider);
        if (!m_serviceSeen.expired())
            service = m_serviceSeen;
        m_container.reset();
        m_api.reset();
        EXPECT_TRUE(waitUntil([&] { return service.expired(); }));
    }

    virtual std::vector<Override> extraOverrides() { return {}; }

    ReverbService &reverb()
    {
        std::shared_ptr<ReverbService> service = m_container->read(reverbServiceProvider);
        m_serviceSeen = service;
        return *service;
    }

    /// Opens the socket through the connection provider.
    void connectSession()
    {
        (void)reverb();
        const Result<bool> connected = runTask(m_container->future(reverbConnectionProvider));
        ASSERT_TRUE(connected.isSuccess());
        ASSERT_TRUE(*connected.data());
    }

    bool userChannelConfirmed()
    {
        return waitUntil(
            [&] { return reverb().isChannelConfirmed(SocketChannels::privateUser(kSessionUser)); });
    }

    FakeService m_service;
    FakeClock m_clock;
    FakeRandom m_random{{0.5}};
    SocketSession m_session{kSessionUser, kSessionCompany, true, false};
    std::shared_ptr<FakeCheckFeed> m_feed;
    std::shared_ptr<BaseAPIService> m_api;
    std::unique_ptr<ProviderContainer> m_container;
    std::weak_ptr<ReverbService> m_serviceSeen;
};

} // namespace tavrin::test
