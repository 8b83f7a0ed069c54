#pragma once

#include "core/async/wake_once.h"
#include "core/time/clock.h"

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tavrin {

/// One running operation whose outcome several callers share: the first
/// caller runs it and calls finish(); later ones join() it. UI thread.
template <class T>
struct SharedFlight {
    std::optional<T> result;
    std::vector<std::shared_ptr<WakeOnce>> waiters;

    /// Stores the outcome and resumes every caller that joined.
    void finish(T value)
    {
        result = std::move(value);
        // Waking resumes a joiner at once, and it may start a new flight: the
        // list is moved out first.
        const std::vector<std::shared_ptr<WakeOnce>> joined = std::move(waiters);
        waiters.clear();
        for (const std::shared_ptr<WakeOnce> &waiter : joined)
            waiter->wake();
    }
};

/// Waits for `flight`'s outcome for at most `deadline` on `clock`; nullopt when
/// it did not come in time.
template <class T>
[[nodiscard]] QCoro::Task<std::optional<T>> joinFlight(std::shared_ptr<SharedFlight<T>> flight,
                                                       Clock &clock,
                                                       std::chrono::milliseconds deadline)
{
    // Copies by name: QCoro's co_return moves from whatever it is given, and
    // every joiner reads the same outcome.
    if (flight->result) {
        std::optional<T> outcome = flight->result;
        co_return outcome;
    }
    auto once = std::make_shared<WakeOnce>();
    once->setTimer(clock.startTimer(deadline, [once] { once->wake(); }));
    flight->waiters.push_back(once);
    co_await *once;
    std::optional<T> outcome = flight->result;
    co_return outcome;
}

} // namespace tavrin
