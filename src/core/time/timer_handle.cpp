/*
 * Ties a timer's life to a move-only handle: destruction, reassignment and cancel() all end in
 * TimerControl::cancel().
 */
#include "core/time/timer_handle.h"

namespace tavrin {

TimerControl::~TimerControl() = default;

TimerHandle::TimerHandle(std::shared_ptr<TimerControl> control)
    : m_control(std::move(control))
{
}

TimerHandle::TimerHandle(TimerHandle &&other) noexcept
    : m_control(std::move(other.m_control))
{
}

TimerHandle &TimerHandle::operator=(TimerHandle &&other) noexcept
{
    if (this != &other) {
        // Take the new timer first: cancelling may run code that looks at us.
        std::shared_ptr<TimerControl> previous =
            std::exchange(m_control, std::move(other.m_control));
        if (previous)
            previous->cancel();
    }
    return *this;
}

TimerHandle::~TimerHandle()
{
    cancel();
}

void TimerHandle::cancel()
{
    // Emptying m_control first makes a nested or repeated cancel() do nothing, while the local
    // pointer keeps the control alive during the call.
    if (std::shared_ptr<TimerControl> control = std::move(m_control))
        control->cancel();
}

bool TimerHandle::isActive() const
{
    return m_control && m_control->isActive();
}

} // namespace tavrin
