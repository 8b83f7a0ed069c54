#pragma once

#include "core/async/wake_once.h"
#include "core/time/clock.h"

#include <QObject>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <variant>

namespace tavrin {

namespace signal_wait_detail {

template <class... Args>
struct SignalValue {
    using type = std::tuple<std::decay_t<Args>...>;
};
template <>
struct SignalValue<> {
    using type = std::monostate;
};
template <class Arg>
struct SignalValue<Arg> {
    using type = std::decay_t<Arg>;
};

template <class Signal>
struct SignalTraits;
template <class Object, class... Args>
struct SignalTraits<void (Object::*)(Args...)> {
    using Value = typename SignalValue<Args...>::type;
};

} // namespace signal_wait_detail

/// The value a waitForSignal on `Signal` gives: nothing (std::monostate), its
/// one argument, or a tuple of its arguments.
template <class Signal>
using SignalWaitValue = typename signal_wait_detail::SignalTraits<Signal>::Value;

namespace signal_wait_detail {

// The coroutine part sees only the value type: a coroutine frame whose fields
// name a file-local sender type trips GCC's -Wsubobject-linkage.
template <class Value>
QCoro::Task<std::optional<Value>> awaitSignalValue(std::shared_ptr<WakeOnce> once,
                                                   std::shared_ptr<std::optional<Value>> value)
{
    co_await *once;
    co_return std::move(*value);
}

} // namespace signal_wait_detail

/// Waits for `signal` of `sender` for at most `timeout` on `clock`. Gives the
/// signal's arguments, or nullopt on time-out or when the sender is destroyed
/// (or null). The caller guards its own owner after the co_await as usual.
/// Signals with a private tag argument are not supported.
template <class Sender, class Signal>
[[nodiscard]] QCoro::Task<std::optional<SignalWaitValue<Signal>>>
waitForSignal(Clock &clock, Sender *sender, Signal signal, std::chrono::milliseconds timeout)
{
    using Value = SignalWaitValue<Signal>;
    auto once = std::make_shared<WakeOnce>();
    auto value = std::make_shared<std::optional<Value>>();
    if (!sender) {
        once->wake();
        return signal_wait_detail::awaitSignalValue<Value>(std::move(once), std::move(value));
    }
    once->addConnection(QObject::connect(sender, signal, sender, [once, value](auto &&...args) {
        if (once->isDone())
            return;
        if constexpr (std::is_same_v<Value, std::monostate>)
            value->emplace();
        else
            value->emplace(args...);
        once->wake();
    }));
    once->addConnection(
        QObject::connect(sender, &QObject::destroyed, sender, [once] { once->wake(); }));
    once->setTimer(clock.startTimer(timeout, [once] { once->wake(); }));
    return signal_wait_detail::awaitSignalValue<Value>(std::move(once), std::move(value));
}

} // namespace tavrin
