#pragma once

#include <QVariant>

#include <coroutine>
#include <memory>
#include <optional>

namespace tavrin {

/// The result slot of one route: completed once, with the value the route was
/// popped with (or none), and awaited by the code that pushed it.
class RouteCompletion final {
public:
    [[nodiscard]] bool isDone() const { return m_done; }
    /// Completes the route; the waiting coroutine resumes on the next turn of
    /// the event loop, so the navigator is settled when it runs.
    void complete(std::optional<QVariant> result);

    struct Awaiter {
        std::shared_ptr<RouteCompletion> state;
        [[nodiscard]] bool await_ready() const noexcept { return state->m_done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state->m_waiter = handle; }
        std::optional<QVariant> await_resume() const { return state->m_result; }
    };

private:
    bool m_done = false;
    std::optional<QVariant> m_result;
    std::coroutine_handle<> m_waiter;
};

} // namespace tavrin
