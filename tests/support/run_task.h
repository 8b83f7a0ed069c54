#pragma once

#include "support/hang_guard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace tavrin::test {

/// Thrown by runTask when its guard expires, after recording a test failure,
/// so that the test stops there.
class TaskTimedOut final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace run_task_detail {

template <class T>
struct TaskOutcome {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};

template <>
struct TaskOutcome<void> {
    bool done = false;
    std::exception_ptr error;
};

template <class T>
QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

} // namespace run_task_detail

/// Runs the event loop until `task` finishes and returns its value (rethrowing
/// what it threw). After `guard` (longer in sanitizer builds) the test fails
/// and TaskTimedOut is thrown.
/// A task that waits on a FakeClock must be advanced first: start the task,
/// advance the clock, then hand it here.
template <class T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds guard = kDefaultHangGuard)
{
    auto outcome = std::make_shared<run_task_detail::TaskOutcome<T>>();
    QCoro::Task<> driver = run_task_detail::drive(std::move(task), outcome);
    if (!outcome->done) {
        bool expired = false;
        QTimer guardTimer;
        guardTimer.setSingleShot(true);
        QObject::connect(&guardTimer, &QTimer::timeout, &guardTimer,
                         [&expired] { expired = true; });
        guardTimer.start(hangGuard(guard));
        while (!outcome->done && !expired)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if (!outcome->done) {
        ADD_FAILURE() << "task did not finish within " << hangGuard(guard).count() << " ms";
        throw TaskTimedOut("task did not finish in time");
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

} // namespace tavrin::test
