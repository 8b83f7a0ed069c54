/*
 * Suspends on one WakeOnce shared by a clock timer and a cancel registration.
 */
#include "core/async/cancellable_delay.h"

#include "core/async/wake_once.h"

#include <memory>

namespace tavrin {

QCoro::Task<bool> cancellableDelay(Clock &clock, std::chrono::milliseconds duration,
                                   CancelToken cancel)
{
    if (cancel.isCancelled())
        co_return false;
    auto once = std::make_shared<WakeOnce>();
    once->setTimer(clock.startTimer(duration, [once] { once->wake(); }));
    once->setCancelRegistration(cancel.onCancel([once] { once->wake(); }));
    co_await *once;
    // The wake does not say which of the two caused it, so the token decides.
    co_return !cancel.isCancelled();
}

} // namespace tavrin
