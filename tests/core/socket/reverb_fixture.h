/*
 * Puts a real ReverbService on top of an in-process fake server. SetUp starts the fake, registers
 * one user, then builds the HTTP client, the channel signer and the socket service, each from the
 * one before. The HTTP client and the socket service share one fake clock and one fake random
 * source, so a test decides when timers run and which jitter is drawn. SetUp opens no connection;
 * a test does that with connectNow().
 */
#pragma once

#include "base_repositories/api/base_api_service.h"
#include "base_repositories/reverb_auth/reverb_auth_service.h"
#include "core/socket/reverb_service.h"
#include "core/time/fake_clock.h"
#include "core/time/fake_random.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "support/run_task.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace tavrin::test {

inline const QString kSocketTestUser = QStringLiteral("7");

/// The HTTP environment of a client signed in as the test user against `service`.
inline BaseApiEnvironment fakeApiEnvironment(FakeService &service, Clock &clock,
                                             RandomSource &random)
{
    BaseApiEnvironment environment;
    environment.clock = &clock;
    environment.random = &random;
    environment.apiKey = service.options().apiKey;
    // Must stay equal to the token the fixtures register through addUser for user "7".
    environment.sessionToken = [] { return QStringLiteral("token-7"); };
    environment.deviceId = []() -> QCoro::Task<Result<QString>> {
        co_return Result<QString>::success(QStringLiteral("device-1"));
    };
    return environment;
}

/// A ReverbService against the in-process fake service over loopback, its
/// timers on a FakeClock, channels signed by the fake's "/broadcast/auth".
class ReverbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        m_service.addUser({kSocketTestUser, QStringLiteral("token-7"), {}});
        m_api = std::make_unique<BaseAPIService>(m_service.baseUrl().toString(),
                                                 fakeApiEnvironment(m_service, m_clock, m_random));
        m_auth = std::make_unique<ReverbAuthService>(*m_api);
        // The endpoint and the foreground flag are passed as callbacks that read the fixture's
        // members, so a test can change either after construction. m_endpoint is still empty here
        // and is filled by the next statement.
        m_reverb = std::make_unique<ReverbService>(
            *m_auth, [this] { return m_endpoint; }, [this] { return m_foreground; }, m_clock,
            m_random);
        m_endpoint =
            ReverbEndpoint{m_service.webSocketUrl().toString(), m_service.options().appKey};
    }

    void TearDown() override { m_reverb.reset(); }

    void connectNow()
    {
        const VoidResult result = runTask(m_reverb->connect());
        ASSERT_TRUE(result.isSuccess()) << result.error().value_or(QString()).toStdString();
        ASSERT_TRUE(m_reverb->isConnected());
    }

    /// Every later reconnect delay uses `u` as its random draw.
    void scriptJitter(double u)
    {
        (void)m_random.nextDouble(); // uses up the default 0.5
        m_random.pushDouble(u);
    }

    bool confirmed(const QString &channel)
    {
        return waitUntil([&] { return m_reverb->isChannelConfirmed(channel); });
    }

    // Counts received frames whose event name and data.channel both match. The channel is looked
    // up inside "data"; when "data" is not an object, toObject() gives an empty one and the frame
    // does not count for a named channel.
    int framesOf(const QString &event, const QString &channel)
    {
        int count = 0;
        const auto frames = m_service.pusher().receivedFrames();
        for (const auto &frame : frames) {
            if (frame.frame.value(QStringLiteral("event")).toString() == event &&
                frame.frame.value(QStringLiteral("data"))
                        .toObject()
                        .value(QStringLiteral("channel"))
                        .toString() == channel)
                ++count;
        }
        return count;
    }

    // Declaration order matters: members are destroyed in reverse, so the socket service, the
    // signer and the HTTP client go before the random source, clock and fake server they were
    // built on.
    FakeService m_service;
    FakeClock m_clock;
    FakeRandom m_random{{0.5}};
    bool m_foreground = true;
    std::optional<ReverbEndpoint> m_endpoint;
    std::unique_ptr<BaseAPIService> m_api;
    std::unique_ptr<ReverbAuthService> m_auth;
    std::unique_ptr<ReverbService> m_reverb;
};

} // namespace tavrin::test
