#pragma once

#include "core/time/instant.h"
#include "core/time/timer_handle.h"

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace tavrin {

/// The source of the current time and of timers. Code takes a Clock & so that
/// tests drive time with FakeClock instead of waiting. UI thread only.
class Clock {
public:
    Clock() = default;
    Clock(const Clock &) = delete;
    Clock &operator=(const Clock &) = delete;
    virtual ~Clock();

    /// Wall-clock time (may jump when the system clock is changed).
    [[nodiscard]] virtual Instant now() const = 0;

    /// Monotonic time since an arbitrary start, for measuring durations.
    [[nodiscard]] virtual std::chrono::microseconds monotonic() const = 0;

    /// Runs `callback` once, `delay` from now (0 = on the next turn of the
    /// event loop, or within the current advance of a FakeClock).
    [[nodiscard]] virtual TimerHandle startTimer(std::chrono::milliseconds delay,
                                                 std::function<void()> callback) = 0;

    /// Runs `callback` every `interval` (at least 1 ms) until cancelled.
    [[nodiscard]] virtual TimerHandle startRepeating(std::chrono::milliseconds interval,
                                                     std::function<void()> callback) = 0;

    /// Completes after `duration`. The clock must outlive the wait.
    [[nodiscard]] QCoro::Task<> delay(std::chrono::milliseconds duration);
};

/// The process's real clock (a SystemClock).
[[nodiscard]] Clock &systemClock();

} // namespace tavrin
