#pragma once

#include "core/types/failure.h"
#include "core/types/result.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <coroutine>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tavrin::test {

/// What providers did, in order; tests compare it with the expected story.
struct EventLog {
    QStringList entries;
    void add(QString entry) { entries.push_back(std::move(entry)); }
};

/// Hands out one pending task per call; the test settles each when it wants.
template <class T>
class ScriptedLoader {
public:
    ScriptedLoader() = default;
    ScriptedLoader(const ScriptedLoader &) = delete;
    ScriptedLoader &operator=(const ScriptedLoader &) = delete;

    // Calls left pending fail, so that no coroutine frame is left behind.
    ~ScriptedLoader()
    {
        for (std::size_t i = 0; i < m_gates.size(); ++i) {
            if (!m_gates[i]->result)
                complete(i, Failure{QStringLiteral("loader gone"), {}});
        }
    }

    QCoro::Task<Result<T>> load()
    {
        auto gate = std::make_shared<Gate>();
        m_gates.push_back(gate);
        Awaiter awaiter{gate.get()};
        co_await awaiter;
        co_return std::move(*gate->result);
    }

    [[nodiscard]] std::size_t calls() const { return m_gates.size(); }

    /// Settles the call with index `call` (0 = first call).
    void complete(std::size_t call, Result<T> result)
    {
        const std::shared_ptr<Gate> gate = m_gates.at(call);
        gate->result.emplace(std::move(result));
        if (auto waiting = std::exchange(gate->waiting, nullptr))
            waiting.resume();
    }

private:
    struct Gate {
        std::optional<Result<T>> result;
        std::coroutine_handle<> waiting;
    };
    struct Awaiter {
        Gate *gate;
        [[nodiscard]] bool await_ready() const noexcept { return gate->result.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { gate->waiting = handle; }
        void await_resume() const noexcept {}
    };

    std::vector<std::shared_ptr<Gate>> m_gates;
};

/// Stores a finished task's value where the test can look at it.
template <class T>
QCoro::Task<> storeResult(QCoro::Task<T> task, std::optional<T> *out)
{
    out->emplace(co_await std::move(task));
}

inline Failure testFailure(QString message)
{
    return Failure{std::move(message), {}};
}

} // namespace tavrin::test
