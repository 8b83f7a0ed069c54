#include "core/async/first_frame_gate.h"

#include "core/async/wake_once.h"
#include "core/time/clock.h"

#include <utility>

namespace tavrin {

FirstFrameGate::~FirstFrameGate() = default;

FirstFrameGate &FirstFrameGate::instance()
{
    static FirstFrameGate gate;
    return gate;
}

void FirstFrameGate::hold(Clock &clock, std::chrono::milliseconds limit)
{
    m_open = false;
    m_limit = clock.startTimer(limit, [this] { open(); });
}

void FirstFrameGate::open()
{
    m_open = true;
    // Dropped, not only stopped: the clock need not outlive the gate.
    m_limit = TimerHandle();
    // A waiter resumed here may wait again (a new hold): it joins the next round.
    const std::vector<std::shared_ptr<WakeOnce>> waiting = std::exchange(m_waiting, {});
    for (const std::shared_ptr<WakeOnce> &once : waiting)
        once->wake();
}

QCoro::Task<> FirstFrameGate::opened()
{
    if (m_open)
        co_return;
    auto once = std::make_shared<WakeOnce>();
    m_waiting.push_back(once);
    co_await *once;
}

} // namespace tavrin
