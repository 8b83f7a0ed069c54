#include "core/async/wake_once.h"

namespace tavrin {

WakeOnce::~WakeOnce()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
}

void WakeOnce::wake()
{
    if (m_done)
        return;
    m_done = true;
    m_timer.cancel();
    m_cancel.reset();
    const QList<QMetaObject::Connection> connections = std::exchange(m_connections, {});
    for (const QMetaObject::Connection &connection : connections)
        QObject::disconnect(connection);
    // Resume last: the coroutine may finish and drop everything, this included
    // unless a caller holds a reference.
    if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, {}))
        waiter.resume();
}

} // namespace tavrin
