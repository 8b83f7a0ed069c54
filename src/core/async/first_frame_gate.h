#pragma once

#include "core/time/timer_handle.h"

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <vector>

namespace tavrin {

class Clock;
class WakeOnce;

/// Lets work that the first screen does not show (the real-time link's
/// libraries, say) wait until that screen has been painted, so that it does not
/// delay it. The program holds the gate while it builds its first screen and
/// opens it once that screen is painted, or after a limit (a start that is
/// never shown, a first screen that keeps loading); a process that never holds
/// it (a test, a tool) finds it open. UI thread.
class FirstFrameGate final {
public:
    FirstFrameGate() = default;
    FirstFrameGate(const FirstFrameGate &) = delete;
    FirstFrameGate &operator=(const FirstFrameGate &) = delete;
    ~FirstFrameGate();

    /// The process's gate.
    [[nodiscard]] static FirstFrameGate &instance();

    /// Closes the gate until open(), or until `limit` has passed on `clock`,
    /// which must outlive the hold.
    void hold(Clock &clock, std::chrono::milliseconds limit);
    /// Opens the gate and resumes every waiter, in the order they came.
    void open();
    [[nodiscard]] bool isOpen() const { return m_open; }

    /// Completes once the gate is open: at once when it is.
    [[nodiscard]] QCoro::Task<> opened();

private:
    bool m_open = true;
    TimerHandle m_limit;
    std::vector<std::shared_ptr<WakeOnce>> m_waiting;
};

} // namespace tavrin
