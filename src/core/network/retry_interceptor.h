#pragma once

#include "core/network/http_interceptor.h"
#include "core/time/clock.h"
#include "core/time/random_source.h"

#include <QString>

#include <chrono>
#include <functional>

namespace tavrin {

class HttpClient;

/// How the delay window grows: `fixed` keeps it at the base delay, `exponential`
/// doubles it with each retry.
enum class JitterStrategy : quint8 { fixed = 0, exponential = 1 };

/// Replays transient faults through the same client (the whole chain runs
/// again: fresh headers, the offline guard) after a full-jitter delay.
class RetryInterceptor final : public HttpInterceptor {
public:
    static inline const QString kRetryAttemptKey = QStringLiteral("__zr_httpkit_retry_attempt__");
    static inline const QString kNoRetryKey = QStringLiteral("__zr_httpkit_no_retry__");
    static inline const QString kJitterStrategyKey =
        QStringLiteral("__zr_httpkit_jitter_strategy__");

    using RetryTest = std::function<bool(const HttpFault &fault, int remainingRetries)>;

    /// `client`, `clock` and `random` must outlive the interceptor.
    RetryInterceptor(HttpClient &client, int retries, std::chrono::milliseconds baseDelay,
                     JitterStrategy strategy, RetryTest retryTest, Clock &clock,
                     RandomSource &random);
    ~RetryInterceptor() override;

    [[nodiscard]] QCoro::Task<std::optional<HttpResponse>>
    onFault(std::shared_ptr<HttpFault> fault) override;
    [[nodiscard]] bool handlesFaults() const override { return true; }

    /// A uniformly random delay from 0 to base × 2^attempt ms (both included;
    /// the exponent is 0 for `fixed` or a negative attempt, at most 30).
    [[nodiscard]] std::chrono::milliseconds
    nextDelay(int attempt, std::optional<JitterStrategy> strategy = std::nullopt);

private:
    HttpClient &m_client;
    int m_retries;
    std::chrono::milliseconds m_baseDelay;
    JitterStrategy m_strategy;
    RetryTest m_retryTest;
    Clock &m_clock;
    RandomSource &m_random;
};

} // namespace tavrin
