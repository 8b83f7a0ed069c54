#pragma once

#include "support/hang_guard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <chrono>

namespace tavrin::test {

/// Runs the event loop until `done()` holds, for loopback I/O to arrive; gives
/// up after the guard, longer in sanitizer builds (a failing test, not a
/// timing). No time-driven waits.
/// Work posted by the change that made `done()` hold (a view's render on the
/// next turn) has run when it returns.
template <class Predicate>
bool waitUntil(Predicate done, std::chrono::milliseconds guard = kDefaultHangGuard)
{
    const QDeadlineTimer deadline(hangGuard(guard));
    QTimer wake; // bounds each blocking wait so that the guard is checked
    wake.start(std::chrono::milliseconds(10));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
    return true;
}

} // namespace tavrin::test
