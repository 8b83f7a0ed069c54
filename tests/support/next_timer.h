#pragma once

#include "core/time/fake_clock.h"

#include <chrono>
#include <optional>

namespace tavrin::test {

/// Moves `clock` to its next timer when that falls due within `bound` (a
/// frame, a debounce, a retry's back-off); true when it did. Called on every
/// poll of a wait, time still moves only as far as the behaviour's own timers,
/// never to a farther deadline such as a transfer's time-out, however slow the
/// machine is.
inline bool advanceToNextTimerWithin(FakeClock &clock, std::chrono::microseconds bound)
{
    const std::optional<std::chrono::microseconds> next = clock.nextDueIn();
    if (!next || *next > bound)
        return false;
    clock.advance(*next);
    return true;
}

} // namespace tavrin::test
