#pragma once

#include "base_repositories/api/base_api_service.h"
#include "core/network/http_interceptor.h"
#include "core/time/fake_clock.h"
#include "core/time/fake_random.h"
#include "fake_service/fake_service.h"
#include "fake_service/lenient_transport.h"
#include "fake_service/wait_until.h"
#include "support/run_task.h"

#include <QNetworkAccessManager>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tavrin::test {

/// Stands in the error reporter's place in the chain and notes what passes.
class RecordingInterceptor final : public HttpInterceptor {
public:
    [[nodiscard]] QCoro::Task<std::optional<HttpFault>> onRequest(HttpRequestPtr request) override
    {
        requests.append(request);
        urls.append(request->url);
        co_return std::nullopt;
    }
    void onResponse(const HttpResponse &response) override { statuses.append(response.statusCode); }
    [[nodiscard]] QCoro::Task<std::optional<HttpResponse>>
    onFault(std::shared_ptr<HttpFault> fault) override
    {
        faults.append(fault->kind);
        co_return std::nullopt;
    }
    [[nodiscard]] bool handlesRequests() const override { return true; }
    [[nodiscard]] bool handlesFaults() const override { return true; }

    QList<HttpRequestPtr> requests;
    QList<QUrl> urls;
    QList<int> statuses;
    QList<HttpFaultKind> faults;
};

/// The shared client over the fake service on loopback, with a fake clock.
class HttpFixture : public ::testing::Test {
protected:
    static inline const QString kToken = QStringLiteral("tok-9f8e7d6c5b4a-session");
    static inline const QString kDeviceId = QStringLiteral("device-0123456789abcdef");

    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        service.addUser(FakeUser{QStringLiteral("u1"), kToken, {}});
        recorder = std::make_shared<RecordingInterceptor>();
        rebuild();
    }

    void rebuild()
    {
        BaseApiEnvironment env;
        env.network = transport;
        env.clock = &clock;
        env.random = &random;
        env.apiKey = service.options().apiKey;
        env.sessionToken = [this] { return token; };
        env.deviceId = [this]() -> QCoro::Task<Result<QString>> {
            ++deviceIdCalls;
            co_return Success{kDeviceId};
        };
        env.reachability = [this] { return reachable; };
        env.requestProbe = [this] { ++probeRequests; };
        env.callRecorder = recorder;
        api = std::make_unique<BaseAPIService>(service.baseUrl().toString(), env);
    }

    QString apiUrl(const QString &path) const { return service.baseUrl().toString() + path; }

    /// Advances the fake clock once `ready` holds (loopback I/O first, then time).
    template <class Ready>
    void advanceWhen(Ready ready, std::chrono::milliseconds by)
    {
        ASSERT_TRUE(waitUntil(ready));
        clock.advance(by);
    }

    /// Waits until the request in flight has been sent and only its receive
    /// time-out runs (the transport reports "sent" from its own thread).
    bool waitForReceiveTimer(std::chrono::milliseconds timeout)
    {
        return waitUntil(
            [&] { return clock.nextDueIn() == std::optional<std::chrono::microseconds>(timeout); });
    }

    FakeService service;
    FakeClock clock;
    FakeRandom random{{0.5}};
    QNetworkAccessManager network;
    /// Takes a body cut by the connection for complete, as Qt now and then does.
    LenientTransport lenient;
    /// What rebuild() puts under the client.
    QNetworkAccessManager *transport = &network;
    QString token = kToken;
    std::optional<bool> reachable;
    int probeRequests = 0;
    int deviceIdCalls = 0;
    std::shared_ptr<RecordingInterceptor> recorder;
    std::unique_ptr<BaseAPIService> api;
};

} // namespace tavrin::test
