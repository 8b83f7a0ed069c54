/*
 * Rejects requests while the service is known to be unreachable, adds the service's headers, asks
 * for a liveness probe after connection faults and replays failed requests. The first two act
 * before sending and reject by returning a fault; the other two act on a fault on its way back. A
 * replay sends the same request object through the whole chain again, nested inside the call that
 * failed. The attempt count kept in the request's extra values is what ends that recursion.
 */
#include "core/network/connectivity_probe_interceptor.h"
#include "core/network/offline_guard_interceptor.h"
#include "core/network/retry_interceptor.h"
#include "core/network/token_interceptor.h"

#include "core/async/wake_once.h"
#include "core/logging/dev_log.h"
#include "core/network/bearer_authorization.h"
#include "core/network/connection_fault.h"
#include "core/network/http_client.h"
#include "core/network/logging.h"

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

void logRetry(const HttpRequest &request, int attempt, std::chrono::milliseconds delay)
{
    // Logs just the path, so host and query values stay out of the log.
    qCDebug(lcHttpRetry).noquote() << "retry" << attempt << request.method << request.url.path()
                                   << "in" << delay.count() << "ms";
}

// Ends at the first of three events: the timer, the client closing or the caller cancelling. It
// does not report which one it was, so the caller must check both tokens afterwards.
QCoro::Task<> waitOutBackoff(Clock &clock, std::chrono::milliseconds delay, CancelToken closing,
                             CancelToken cancel)
{
    auto once = std::make_shared<WakeOnce>();
    once->setTimer(clock.startTimer(delay, [once] { once->wake(); }));
    once->setCancelRegistration(closing.onCancel([once] { once->wake(); }));
    // Kept in a local so that the registration lasts as long as the wait.
    const CancelRegistration cancelled = cancel.onCancel([once] { once->wake(); });
    co_await *once;
}

} // namespace

OfflineGuardInterceptor::OfflineGuardInterceptor(std::function<std::optional<bool>()> reachability)
    : m_reachability(std::move(reachability))
{
}

OfflineGuardInterceptor::~OfflineGuardInterceptor() = default;

QCoro::Task<std::optional<HttpFault>> OfflineGuardInterceptor::onRequest(HttpRequestPtr request)
{
    // A missing callback counts as unknown, and just an explicit false rejects.
    const std::optional<bool> reachable = m_reachability ? m_reachability() : std::nullopt;
    if (reachable.has_value() && !*reachable) {
        HttpFault fault(HttpFaultKind::ConnectionError, std::move(request), u"Device is offline"_s);
        UnderlyingError error;
        error.kind = UnderlyingErrorKind::Socket;
        error.socket = SocketFailure::DeviceOffline;
        error.message = u"Device is offline"_s;
        fault.error = std::move(error);
        co_return fault;
    }
    co_return std::nullopt;
}

TokenInterceptor::TokenInterceptor(const QUrl &baseUrl, TokenInterceptorConfig config)
    : m_origin(baseUrl)
    , m_config(std::move(config))
{
}

TokenInterceptor::~TokenInterceptor() = default;

bool TokenInterceptor::sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto defaultPort = [](const QUrl &u) {
        return u.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80;
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

QCoro::Task<std::optional<HttpFault>> TokenInterceptor::onRequest(HttpRequestPtr request)
{
    // The credentials belong to the service's origin alone: a content host, or
    // another scheme or port of the same host, gets none of them.
    if (!sameOrigin(request->url, m_origin)) {
        // A replay brings the same object back here, so marks set on an earlier pass must not
        // survive.
        request->carriesSessionToken = false;
        request->sessionTokenDigest.clear();
        request->carriesServiceHeaders = false;
        devLog(lcTokenInterceptor(), u"TokenInterceptor",
               u"skip auth headers for non-API host: "_s + request->url.host());
        co_return std::nullopt;
    }
    request->carriesServiceHeaders = true;
    // setHeader replaces, so a replayed request does not collect these headers twice.
    request->setHeader(QByteArrayLiteral("X-API-KEY"), m_config.apiKey.toUtf8());
    request->setHeader(QByteArrayLiteral("X-VERSION"), m_config.appVersion.toUtf8());
    // The callback is asked on every pass, so a replay gets the token current at that moment and
    // not the one of the first attempt.
    attachSessionToken(*request, m_config.sessionToken ? m_config.sessionToken() : QString());
    if (m_config.deviceId) {
        Result<QString> id = co_await m_config.deviceId();
        if (const QString *value = id.data()) {
            request->setHeader(QByteArrayLiteral("X-DEVICE-ID"), value->toUtf8());
        } else {
            // Without a device id the request is rejected before it is sent. The request pointer
            // is copied into the fault, and a missing error text becomes an empty message.
            HttpFault fault(HttpFaultKind::Unknown, request, id.error().value_or(QString()));
            fault.error = UnderlyingError{UnderlyingErrorKind::Other, fault.message, std::nullopt};
            co_return fault;
        }
    }
    co_return std::nullopt;
}

ConnectivityProbeInterceptor::ConnectivityProbeInterceptor(std::function<void()> requestProbe)
    : m_requestProbe(std::move(requestProbe))
{
}

ConnectivityProbeInterceptor::~ConnectivityProbeInterceptor() = default;

QCoro::Task<std::optional<HttpResponse>>
ConnectivityProbeInterceptor::onFault(std::shared_ptr<HttpFault> fault)
{
    // The probe is only requested, not awaited, and the fault passes on unchanged.
    if (m_requestProbe && (isConnectionFault(*fault) || isTlsCertificateFailure(*fault)))
        m_requestProbe();
    co_return std::nullopt;
}

RetryInterceptor::RetryInterceptor(HttpClient &client, int retries,
                                   std::chrono::milliseconds baseDelay, JitterStrategy strategy,
                                   RetryTest retryTest, Clock &clock, RandomSource &random)
    : m_client(client)
    , m_retries(retries)
    , m_baseDelay(baseDelay)
    , m_strategy(strategy)
    , m_retryTest(std::move(retryTest))
    , m_clock(clock)
    , m_random(random)
{
}

RetryInterceptor::~RetryInterceptor() = default;

// Draws a random delay from a window that doubles with each attempt. With a base of 200 ms and
// attempt 3 the window is 200 << 3 = 1600 ms, and a draw of 0.5 gives 0.5 * 1601, cut to 800 ms.
// The fixed strategy keeps the window at the base but still draws from it.
std::chrono::milliseconds RetryInterceptor::nextDelay(int attempt,
                                                      std::optional<JitterStrategy> strategy)
{
    const qint64 base = m_baseDelay.count();
    if (base < 1)
        return std::chrono::milliseconds(0);
    const JitterStrategy chosen = strategy.value_or(m_strategy);
    // The cap of 30 keeps the shift within 64 bits for a base of up to about 8.5 billion ms.
    const int exponent =
        (chosen == JitterStrategy::fixed || attempt < 0) ? 0 : std::min(attempt, 30);
    const qint64 window = base << exponent;
    // Full jitter: 0 to the window, both ends included.
    const double pick = m_random.nextDouble() * double(window + 1);
    // The clamp holds the upper bound even if the floating-point product rounds up to window + 1.
    return std::chrono::milliseconds(std::min<qint64>(qint64(pick), window));
}

QCoro::Task<std::optional<HttpResponse>> RetryInterceptor::onFault(std::shared_ptr<HttpFault> fault)
{
    // A copy of the pointer, because *fault may be overwritten below while the request is still in
    // use.
    const HttpRequestPtr request = fault->request;
    if (!request)
        co_return std::nullopt;
    // A missing count reads as 0. With three retries, attempts 0, 1 and 2 are replayed; the next
    // fault finds attempt 3, no retries remaining, and passes on.
    const int attempt = request->extra.value(kRetryAttemptKey, 0).toInt();
    const bool noRetry = request->extra.value(kNoRetryKey, false).toBool();
    const int remaining = m_retries - attempt;
    if (noRetry || remaining <= 0 || !m_retryTest || !m_retryTest(*fault, remaining))
        co_return std::nullopt;

    // Must be stored before the replay: the nested send reaches this step again with the same
    // request and would otherwise retry without end.
    request->extra.insert(kRetryAttemptKey, attempt + 1);
    std::optional<JitterStrategy> strategy;
    const QVariant perRequest = request->extra.value(kJitterStrategyKey);
    if (perRequest.isValid())
        strategy = JitterStrategy(perRequest.toInt());
    const auto delay = nextDelay(attempt, strategy);
    logRetry(*request, attempt + 1, delay);
    // The back-off ends early when the client goes (the replay would go
    // through it) or the caller cancels; either way the call is cancelled.
    const CancelToken closing = m_client.closing();
    if (delay.count() > 0) {
        auto waited = waitOutBackoff(m_clock, delay, closing, request->cancel);
        co_await std::move(waited);
    }
    // Both tokens are copies held outside the client, so nothing of the client or this step is
    // touched before the check, even if the wait ended because the client went. The check also
    // covers a zero delay, where there was no wait.
    if (closing.isCancelled() || request->cancel.isCancelled()) {
        *fault = HttpFault(HttpFaultKind::Cancelled, request, u"Request cancelled"_s);
        co_return std::nullopt;
    }

    // If the replay fails, its own pass through this step makes the next attempt, so this call
    // returns once the whole series is over.
    Result<HttpResponse> replay = co_await m_client.send(request);
    if (HttpResponse *response = replay.data())
        co_return std::move(*response);
    // The replay's fault has been through this step already, with its attempt count.
    if (const HttpFault *again = replay.failure()->as<HttpFault>())
        *fault = *again;
    // The later steps now see the last replay's fault; a replay failure without an HttpFault cause
    // leaves the earlier fault in place.
    co_return std::nullopt;
}

} // namespace tavrin
