/*
 * Reads the system clocks and runs callbacks from Qt timers. startSystemTimer creates a
 * SystemTimerControl, starts a Qt timer on the clock's single dispatcher and registers the control
 * under the timer's id; timerEvent later looks the id up and fires the control. The TimerHandle
 * given to the caller owns the control while the dispatcher only refers to it weakly, so dropping
 * the handle ends the timer. Timers must be started on the dispatcher's thread and need its event
 * loop to fire.
 */
#include "core/time/system_clock.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <chrono>
#include <memory>

namespace tavrin {

namespace system_clock_detail {

class SystemTimerControl;

} // namespace system_clock_detail

// One QObject whose Qt timers carry every timer of the clock: killing a timer
// from its own callback is safe, which deleting a QTimer inside its timeout
// signal is not.
class SystemTimerDispatcher final : public QObject {
public:
    void add(int id, std::weak_ptr<system_clock_detail::SystemTimerControl> control)
    {
        m_timers.insert(id, control);
    }
    void remove(int id)
    {
        // Killing only ids that were still registered keeps a second removal from stopping a timer
        // that has since been given the same id.
        if (m_timers.remove(id) > 0)
            killTimer(id);
    }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QHash<int, std::weak_ptr<system_clock_detail::SystemTimerControl>> m_timers;
};

namespace system_clock_detail {

class SystemTimerControl final : public TimerControl {
public:
    SystemTimerControl(SystemTimerDispatcher *dispatcher, bool repeating,
                       std::function<void()> callback)
        : m_dispatcher(dispatcher)
        , m_repeating(repeating)
        , m_callback(std::move(callback))
    {
    }
    ~SystemTimerControl() override { cancel(); }

    void start(int id) { m_id = id; }

    void cancel() override
    {
        // m_dispatcher is a QPointer and turns null when the clock is destroyed, so a handle that
        // outlives its clock can still be cancelled.
        if (m_id != 0 && m_dispatcher)
            m_dispatcher->remove(m_id);
        m_id = 0;
        m_callback = nullptr;
    }
    bool isActive() const override { return m_id != 0; }

    void fire()
    {
        if (!m_callback)
            return;
        // Run a copy: the callback may cancel or drop this timer.
        std::function<void()> callback = m_repeating ? m_callback : std::move(m_callback);
        // Qt timers repeat until killed, so a one-shot timer is stopped here. Doing it before the
        // callback means that the handle already reads inactive inside it, and that a slow
        // callback with its own event loop is not entered twice.
        if (!m_repeating)
            cancel();
        callback();
    }

private:
    // Not owned; the SystemClock owns the dispatcher.
    QPointer<SystemTimerDispatcher> m_dispatcher;
    bool m_repeating = false;
    // The Qt timer id; 0 means not started, cancelled or already fired.
    int m_id = 0;
    std::function<void()> m_callback;
};

TimerHandle startSystemTimer(SystemTimerDispatcher *dispatcher, std::chrono::milliseconds delay,
                             bool repeating, std::function<void()> callback)
{
    Q_ASSERT_X(QThread::currentThread() == dispatcher->thread(), "SystemClock",
               "timers start on the clock's own thread");
    auto control = std::make_shared<SystemTimerControl>(dispatcher, repeating, std::move(callback));
    const int id = dispatcher->startTimer(delay, Qt::PreciseTimer);
    // Qt returns 0 when it cannot start a timer; the caller then gets an empty, inactive handle
    // and the callback is dropped.
    if (id == 0)
        return {};
    control->start(id);
    dispatcher->add(id, control);
    return TimerHandle(control);
}

} // namespace system_clock_detail

void SystemTimerDispatcher::timerEvent(QTimerEvent *event)
{
    const auto it = m_timers.constFind(event->timerId());
    if (it == m_timers.cend()) {
        killTimer(event->timerId());
        return;
    }
    // The locked pointer keeps the control alive until fire() returns, even if the callback
    // destroys the last handle. `it` must not be used after fire(), as the callback may change the
    // map.
    if (const auto control = it->lock())
        control->fire();
    else
        remove(event->timerId());
}

SystemClock::SystemClock()
    : m_dispatcher(std::make_unique<SystemTimerDispatcher>())
{
}

SystemClock::~SystemClock() = default;

Instant SystemClock::now() const
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return Instant::fromMicros(
        std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count());
}

std::chrono::microseconds SystemClock::monotonic() const
{
    // The starting point of steady_clock is unspecified, so only differences between two readings
    // mean anything; unlike now(), they are unaffected by changes to the system time.
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

TimerHandle SystemClock::startTimer(std::chrono::milliseconds delay, std::function<void()> callback)
{
    return system_clock_detail::startSystemTimer(m_dispatcher.get(),
                                                 std::max(delay, std::chrono::milliseconds(0)),
                                                 false, std::move(callback));
}

TimerHandle SystemClock::startRepeating(std::chrono::milliseconds interval,
                                        std::function<void()> callback)
{
    return system_clock_detail::startSystemTimer(m_dispatcher.get(),
                                                 std::max(interval, std::chrono::milliseconds(1)),
                                                 true, std::move(callback));
}

} // namespace tavrin
