/*
 * Keeps one timer handle; run() overwrites it with a newly started timer, which is how a later
 * call replaces the pending action.
 */
#include "utils/timing/debouncer.h"

#include <utility>

namespace tavrin {

Debouncer::Debouncer(std::chrono::milliseconds delay, Clock &clock)
    : m_delay(delay)
    , m_clock(&clock)
{
}

void Debouncer::run(std::function<void()> action)
{
    m_pending = m_clock->startTimer(m_delay, std::move(action));
}

void Debouncer::cancel()
{
    m_pending.cancel();
}

bool Debouncer::isPending() const
{
    return m_pending.isActive();
}

} // namespace tavrin
