#pragma once

#include "core/time/clock.h"

#include <memory>

namespace tavrin {

class SystemTimerDispatcher;

/// The real clock: system time and Qt timers of the thread it was created on
/// (the UI thread).
class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;

    [[nodiscard]] Instant now() const override;
    [[nodiscard]] std::chrono::microseconds monotonic() const override;
    [[nodiscard]] TimerHandle startTimer(std::chrono::milliseconds delay,
                                         std::function<void()> callback) override;
    [[nodiscard]] TimerHandle startRepeating(std::chrono::milliseconds interval,
                                             std::function<void()> callback) override;

private:
    std::unique_ptr<SystemTimerDispatcher> m_dispatcher;
};

} // namespace tavrin
