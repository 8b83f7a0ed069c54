#pragma once

#include "core/config/app_version.h"
#include "core/network/http_client.h"
#include "core/network/http_interceptor.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
QT_END_NAMESPACE

namespace tavrin {

class Clock;
class RandomSource;

/// What the shared client reads at request time. Every hook may be empty:
/// then its step behaves as if nothing were wrong (no token, no session,
/// nothing recorded).
struct BaseApiEnvironment {
    /// Not owned; the service makes its own when none is given.
    QNetworkAccessManager *network = nullptr;
    /// Not owned; the system clock and random source when none are given.
    Clock *clock = nullptr;
    RandomSource *random = nullptr;
    QString apiKey; ///< ".env" X_API_KEY
    QString appVersion = tavrin::appVersion();
    std::function<QString()> sessionToken; ///< the program reads its SessionTokenSource
    /// The device identifier; DeviceBootstrap's repository when empty.
    std::function<QCoro::Task<Result<QString>>()> deviceId;
    /// The live session's reachability flag (nullopt without a session).
    std::function<std::optional<bool>()> reachability;
    /// Asks the live session's liveness monitor for an immediate probe.
    std::function<void()> requestProbe;
    /// The error reporter's call recorder (third step), when it is installed.
    std::shared_ptr<HttpInterceptor> callRecorder;
};

/// The HTTP client of one base URL with the fixed chain: offline guard, token
/// headers, the call recorder, the connectivity probe and the transient-fault
/// retry (3 retries, 1 s base, exponential full jitter). UI thread.
class BaseAPIService {
public:
    BaseAPIService(QString baseUrl, BaseApiEnvironment environment);
    virtual ~BaseAPIService();
    BaseAPIService(const BaseAPIService &) = delete;
    BaseAPIService &operator=(const BaseAPIService &) = delete;

    /// A new client of `baseUrl` over the environment given to
    /// setSharedEnvironment(), on the process's one network access (kept for
    /// the process: a reply or stream that outlives its client stays valid).
    /// A session takes its clients from sessionApiProvider.
    [[nodiscard]] static std::shared_ptr<BaseAPIService> withSharedEnvironment(QString baseUrl);
    /// Set once at start-up, before the first client is made with it.
    static void setSharedEnvironment(BaseApiEnvironment environment);

    [[nodiscard]] const QString &baseUrl() const { return m_baseUrl; }
    [[nodiscard]] HttpClient &client() { return *m_client; }

    /// Ends every call in flight and refuses every later one (HttpClient::close).
    void close() { m_client->close(); }

private:
    QString m_baseUrl;
    std::unique_ptr<QNetworkAccessManager> m_ownNetwork;
    std::unique_ptr<HttpClient> m_client;
};

} // namespace tavrin
