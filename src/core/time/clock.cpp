#include "core/time/clock.h"

#include "core/time/system_clock.h"

#include <coroutine>
#include <memory>

namespace tavrin {

Clock::~Clock() = default;

// Not in an anonymous namespace: the coroutine frame of delay() holds one, and
// GCC rejects an internal-linkage type inside it.
namespace clock_detail {

// Resumes the awaiting coroutine from a timer of the clock. The timer handle
// lives in the awaiter, inside the coroutine frame, so a destroyed frame
// cancels its timer.
// A constructor, not an aggregate: GCC 12 destroys an aggregate temporary of a
// co_await expression twice (docs/storage.md), and this one owns a timer.
struct ClockDelayAwaiter {
    ClockDelayAwaiter(Clock &c, std::chrono::milliseconds d)
        : clock(c)
        , duration(d)
    {
    }

    Clock &clock;
    std::chrono::milliseconds duration;
    TimerHandle timer;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        timer = clock.startTimer(duration, [waiter] { waiter.resume(); });
    }
    void await_resume() const noexcept {}
};

} // namespace clock_detail

QCoro::Task<> Clock::delay(std::chrono::milliseconds duration)
{
    co_await clock_detail::ClockDelayAwaiter(*this, duration);
}

Clock &systemClock()
{
    static SystemClock clock;
    return clock;
}

} // namespace tavrin
