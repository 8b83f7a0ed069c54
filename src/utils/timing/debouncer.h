#pragma once

#include "core/time/clock.h"
#include "core/time/timer_handle.h"

#include <chrono>
#include <functional>

namespace tavrin {

/// Runs only the last action of a burst, `delay` after the last call (search
/// fields and the like). Destroying the debouncer drops a pending action.
class Debouncer final {
public:
    /// The clock must outlive the debouncer.
    explicit Debouncer(std::chrono::milliseconds delay, Clock &clock = systemClock());

    /// Replaces any pending action with `action`, due `delay` from now.
    void run(std::function<void()> action);
    /// Drops the pending action, if any.
    void cancel();
    [[nodiscard]] bool isPending() const;
    [[nodiscard]] std::chrono::milliseconds delay() const { return m_delay; }

private:
    std::chrono::milliseconds m_delay;
    Clock *m_clock;
    TimerHandle m_pending;
};

} // namespace tavrin
