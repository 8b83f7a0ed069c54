#pragma once

#include "core/time/clock.h"
#include "core/time/random_source.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace tavrin {

class HttpFault;

/// True when the fault is transient (a connection fault, or 502/503/504), the
/// body can be sent again (not multipart, not a stream), and sending twice is
/// safe: GET, HEAD and DELETE always; other methods only when the fault shows
/// the request never left the device. `remainingRetries` is not used.
[[nodiscard]] bool shouldRetryTransientFault(const HttpFault &fault, int remainingRetries);

/// Half of min(500 ms × 2^attempt, 8 s) plus a random 0..half (both ends included).
[[nodiscard]] std::chrono::milliseconds transientRetryBackoff(int attempt, RandomSource &random);

namespace retry_detail {
inline const QString kUploadNotCompleted = QStringLiteral("upload_not_completed");
void logUploadSettleRetry(const QString &label, std::chrono::milliseconds delay, int attempt);
} // namespace retry_detail

/// Runs `operation` again (at most 4 runs) while it fails with exactly
/// "upload_not_completed", waiting transientRetryBackoff between runs: the
/// service may answer before it has registered a fresh upload.
template <class T>
[[nodiscard]] QCoro::Task<Result<T>>
retryWhileUploadSettling(std::function<QCoro::Task<Result<T>>()> operation, QString label,
                         Clock &clock, RandomSource &random)
{
    for (int i = 0;;) {
        Result<T> result = co_await operation();
        const Failure *failure = result.failure();
        if (!failure || failure->message != retry_detail::kUploadNotCompleted || i >= 3)
            co_return result;
        const auto delay = transientRetryBackoff(i, random);
        ++i;
        retry_detail::logUploadSettleRetry(label, delay, i);
        co_await clock.delay(delay);
    }
}

} // namespace tavrin
