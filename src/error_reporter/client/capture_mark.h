#pragma once

#include <QCoroTask>

#include <coroutine>
#include <optional>
#include <utility>

namespace tavrin {

/// The re-entry mark of a capture ("report.capturing"). C++ has no context that
/// follows an asynchronous chain, so the mark is a thread-local depth: each of
/// the reporter's own coroutines holds a CaptureMark for its synchronous
/// stretches, and waits through MarkedWait, which lifts the mark while the
/// coroutine is suspended and sets it again on resumption. Code outside the
/// reporter that runs meanwhile (an unrelated capture) never sees it; code that
/// the reporter calls synchronously (a hook catching the reporter's own error) does.
class CaptureMark final {
public:
    CaptureMark() { ++depth(); }
    ~CaptureMark() { --depth(); }
    CaptureMark(const CaptureMark &) = delete;
    CaptureMark &operator=(const CaptureMark &) = delete;

    [[nodiscard]] static bool isSet() { return depth() > 0; }

    /// For MarkedWait: leaves one level when there is one; true when it did.
    static bool leave()
    {
        if (depth() == 0)
            return false;
        --depth();
        return true;
    }
    static void enter() { ++depth(); }

private:
    static int &depth()
    {
        thread_local int value = 0;
        return value;
    }
};

/// Awaits a task with the mark lifted while suspended. /// object (`MarkedWait
/// waiting(std::move(task)); co_await waiting;`): GCC 12 mishandles temporaries in co_await
/// expressions.
template <class T>
class MarkedWait final {
public:
    explicit MarkedWait(QCoro::Task<T> task)
        : m_task(std::move(task))
    {
    }

    bool await_ready()
    {
        m_awaiter.emplace(m_task.operator co_await());
        return m_awaiter->await_ready();
    }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_left = CaptureMark::leave();
        m_awaiter->await_suspend(waiting);
    }
    decltype(auto) await_resume()
    {
        if (m_left) {
            CaptureMark::enter();
            m_left = false;
        }
        return m_awaiter->await_resume();
    }

private:
    QCoro::Task<T> m_task;
    std::optional<decltype(std::declval<const QCoro::Task<T> &>().operator co_await())> m_awaiter;
    bool m_left = false;
};

} // namespace tavrin
