/*
 * Builds the HTTP client of one base URL from a set of optional hooks, puts a process default in
 * place of a missing network, clock, random source or device identifier, and chains five
 * interceptors onto it. The shared route copies a process-wide environment, fills in one
 * process-wide network access and passes the result to the same constructor. Each client therefore
 * keeps the environment as it stood when the client was made; a later setSharedEnvironment()
 * reaches only clients made after it.
 */
#include "base_repositories/api/base_api_service.h"

#include "core/device/device_bootstrap.h"
#include "core/network/connectivity_probe_interceptor.h"
#include "core/network/offline_guard_interceptor.h"
#include "core/network/retry_interceptor.h"
#include "core/network/retry_policy.h"
#include "core/network/token_interceptor.h"
#include "core/time/clock.h"
#include "core/time/random_source.h"

#include <QNetworkAccessManager>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Built on first use, so start-up code can set it without depending on the order in which statics
// elsewhere are initialised.
BaseApiEnvironment &sharedEnvironment()
{
    static BaseApiEnvironment environment;
    return environment;
}

QCoro::Task<Result<QString>> bootstrapDeviceId()
{
    Result<std::shared_ptr<DeviceRepository>> repository = DeviceBootstrap::instance();
    if (repository.isFailure())
        co_return *repository.failure();
    // Held in the coroutine's frame, so the repository stays alive while getDeviceId() is
    // suspended.
    const std::shared_ptr<DeviceRepository> keep = *repository.data();
    co_return co_await keep->getDeviceId();
}

} // namespace

BaseAPIService::BaseAPIService(QString baseUrl, BaseApiEnvironment environment)
    : m_baseUrl(std::move(baseUrl))
{
    QNetworkAccessManager *network = environment.network;
    if (!network) {
        // m_ownNetwork is declared before m_client, so the client is destroyed before the network
        // it was given.
        m_ownNetwork = std::make_unique<QNetworkAccessManager>();
        network = m_ownNetwork.get();
    }
    Clock &clock = environment.clock ? *environment.clock : systemClock();
    RandomSource &random = environment.random ? *environment.random : systemRandom();

    HttpClientOptions options;
    options.baseUrl = QUrl(m_baseUrl);
    m_client = std::make_unique<HttpClient>(options, *network, clock);

    m_client->addInterceptor(std::make_shared<OfflineGuardInterceptor>(environment.reachability));
    TokenInterceptorConfig token;
    token.apiKey = environment.apiKey;
    token.appVersion = environment.appVersion;
    token.sessionToken = environment.sessionToken;
    token.deviceId = environment.deviceId ? environment.deviceId : std::function(bootstrapDeviceId);
    m_client->addInterceptor(std::make_shared<TokenInterceptor>(options.baseUrl, std::move(token)));
    m_client->addInterceptor(environment.callRecorder);
    m_client->addInterceptor(
        std::make_shared<ConnectivityProbeInterceptor>(environment.requestProbe));
    m_client->addInterceptor(std::make_shared<RetryInterceptor>(
        *m_client, 3, std::chrono::milliseconds(1000), JitterStrategy::exponential,
        &shouldRetryTransientFault, clock, random));
}

BaseAPIService::~BaseAPIService() = default;

std::shared_ptr<BaseAPIService> BaseAPIService::withSharedEnvironment(QString baseUrl)
{
    // Never destroyed: replies belong to it, and a caller may still hold one
    // (a stream) after its client and session are gone, even at exit.
    static auto *network = new QNetworkAccessManager();
    // A copy: the default network is filled in for this client alone, and the stored environment
    // keeps its null.
    BaseApiEnvironment environment = sharedEnvironment();
    if (!environment.network)
        environment.network = network;
    return std::make_shared<BaseAPIService>(std::move(baseUrl), std::move(environment));
}

void BaseAPIService::setSharedEnvironment(BaseApiEnvironment environment)
{
    sharedEnvironment() = std::move(environment);
}

} // namespace tavrin
