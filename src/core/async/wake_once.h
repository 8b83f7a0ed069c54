#pragma once

#include "core/async/cancel_token.h"
#include "core/time/timer_handle.h"

#include <QList>
#include <QObject>

#include <coroutine>

namespace tavrin {

/// One suspended coroutine woken by whichever of several events comes first
/// (a signal, a timer, a cancellation). Keep it in a std::shared_ptr that the
/// event callbacks capture, so it outlives whichever of them runs last. The
/// first wake() drops the timer, the cancel registration and the connections,
/// then resumes the coroutine; later calls do nothing. UI thread.
class WakeOnce final {
public:
    WakeOnce() = default;
    WakeOnce(const WakeOnce &) = delete;
    WakeOnce &operator=(const WakeOnce &) = delete;
    ~WakeOnce();

    [[nodiscard]] bool isDone() const { return m_done; }
    void wake();

    void setTimer(TimerHandle timer) { m_timer = std::move(timer); }
    void setCancelRegistration(CancelRegistration registration)
    {
        m_cancel = std::move(registration);
    }
    void addConnection(QMetaObject::Connection connection) { m_connections.append(connection); }

    struct Awaiter {
        WakeOnce &once;
        [[nodiscard]] bool await_ready() const noexcept { return once.m_done; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { once.m_waiter = waiter; }
        void await_resume() const noexcept {}
    };

    /// Suspends until wake() (not at all when it already ran).
    Awaiter operator co_await() { return Awaiter{*this}; }

private:
    bool m_done = false;
    std::coroutine_handle<> m_waiter;
    TimerHandle m_timer;
    CancelRegistration m_cancel;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tavrin
