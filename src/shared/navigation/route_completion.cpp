/*
 * Stores a route's first result and wakes the waiting coroutine from a zero timer, not from inside
 * complete().
 */
#include "shared/navigation/route_completion.h"

#include <QCoreApplication>
#include <QTimer>

namespace tavrin {

void RouteCompletion::complete(std::optional<QVariant> result)
{
    if (m_done)
        return;
    m_done = true;
    m_result = std::move(result);
    // With nobody waiting yet, the stored result serves a later await, which then does not
    // suspend.
    if (!m_waiter)
        return;
    const std::coroutine_handle<> waiter = std::exchange(m_waiter, {});
    QTimer::singleShot(0, QCoreApplication::instance(), [waiter] { waiter.resume(); });
}

} // namespace tavrin
