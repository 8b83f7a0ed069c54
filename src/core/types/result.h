#pragma once

#include "core/types/failure.h"

#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace tavrin {

/// The successful case of a Result: `Result<T> r = Success{value};`.
template <class T>
struct Success {
    T data;
};

template <class T>
Success(T) -> Success<T>;

namespace result_detail {

// The failure function of fold may take the Failure itself, its message, or
// nothing; the first form it accepts wins.
template <class F>
decltype(auto) callFailure(F &&onFailure, const Failure &failure)
{
    if constexpr (std::is_invocable_v<F, const Failure &>)
        return std::invoke(std::forward<F>(onFailure), failure);
    else if constexpr (std::is_invocable_v<F, const QString &>)
        return std::invoke(std::forward<F>(onFailure), failure.message);
    else
        return std::invoke(std::forward<F>(onFailure));
}

// The success function takes the data, or nothing (handy for VoidResult).
template <class S, class V>
decltype(auto) callSuccess(S &&onSuccess, V &&value)
{
    if constexpr (std::is_invocable_v<S, V &&>)
        return std::invoke(std::forward<S>(onSuccess), std::forward<V>(value));
    else
        return std::invoke(std::forward<S>(onSuccess));
}

template <class F>
concept FailureFunction = std::is_invocable_v<F, const Failure &> ||
    std::is_invocable_v<F, const QString &> || std::is_invocable_v<F>;

template <class S, class V>
concept SuccessFunction = std::is_invocable_v<S, V> || std::is_invocable_v<S>;

// What the function that callFailure and callSuccess pick returns, worked out
// from the traits rather than their bodies, so that a pair of functions that
// does not fit one overload of fold() only removes it from the candidates.
template <class F>
using FailureReturn = typename std::conditional_t<
    std::is_invocable_v<F, const Failure &>, std::invoke_result<F, const Failure &>,
    std::conditional_t<std::is_invocable_v<F, const QString &>,
                       std::invoke_result<F, const QString &>, std::invoke_result<F>>>::type;

template <class S, class V>
using SuccessReturn =
    typename std::conditional_t<std::is_invocable_v<S, V &&>, std::invoke_result<S, V &&>,
                                std::invoke_result<S>>::type;

template <class F, class S, class V>
using FoldResult = std::common_type_t<FailureReturn<F>, SuccessReturn<S, V>>;

} // namespace result_detail

/// The outcome of an operation that may fail: exactly one of a Success holding
/// data of type T or a Failure. Data sources and repositories return it instead
/// of throwing.
template <class T>
class [[nodiscard]] Result {
public:
    using value_type = T;

    Result(Success<T> success)
        : m_value(std::in_place_index<0>, std::move(success.data))
    {
    }

    template <class U>
    requires(!std::is_same_v<U, T> && std::is_constructible_v<T, U &&>) Result(Success<U> success)
        : m_value(std::in_place_index<0>, std::move(success.data))
    {
    }

    Result(Failure failure)
        : m_value(std::in_place_index<1>, std::move(failure))
    {
    }

    [[nodiscard]] static Result success(T data) { return Result(Success<T>{std::move(data)}); }

    [[nodiscard]] static Result success() requires std::is_same_v<T, std::monostate>
    {
        return Result(Success<T>{});
    }

    [[nodiscard]] static Result failure(Failure failure) { return Result(std::move(failure)); }

    [[nodiscard]] bool isSuccess() const { return m_value.index() == 0; }
    [[nodiscard]] bool isFailure() const { return m_value.index() == 1; }

    /// The success's data, or nullptr for a failure.
    [[nodiscard]] const T *data() const { return std::get_if<0>(&m_value); }
    [[nodiscard]] T *data() { return std::get_if<0>(&m_value); }

    /// Moves the data out; only for a success (asserted).
    [[nodiscard]] T takeData()
    {
        Q_ASSERT(isSuccess());
        return std::move(std::get<0>(m_value));
    }

    /// The failure's message, or nullopt for a success.
    [[nodiscard]] std::optional<QString> error() const
    {
        if (const Failure *f = failure())
            return f->message;
        return std::nullopt;
    }

    /// The failure, or nullptr for a success.
    [[nodiscard]] const Failure *failure() const { return std::get_if<1>(&m_value); }

    /// Calls onFailure (with the Failure, or its message, whichever it takes)
    /// or onSuccess (with the data) and returns what the called one returns.
    template <class F, class S>
    requires result_detail::FailureFunction<F> && result_detail::SuccessFunction<S, const T &>
    auto fold(F &&onFailure, S &&onSuccess) const & -> result_detail::FoldResult<F, S, const T &>
    {
        using R = result_detail::FoldResult<F, S, const T &>;
        if (const Failure *f = failure())
            return static_cast<R>(result_detail::callFailure(std::forward<F>(onFailure), *f));
        return static_cast<R>(
            result_detail::callSuccess(std::forward<S>(onSuccess), std::get<0>(m_value)));
    }

    /// As above; the data is handed over as an rvalue.
    template <class F, class S>
    requires result_detail::FailureFunction<F> && result_detail::SuccessFunction<S, T &&>
    auto fold(F &&onFailure, S &&onSuccess) && -> result_detail::FoldResult<F, S, T &&>
    {
        using R = result_detail::FoldResult<F, S, T &&>;
        if (const Failure *f = failure())
            return static_cast<R>(result_detail::callFailure(std::forward<F>(onFailure), *f));
        return static_cast<R>(result_detail::callSuccess(std::forward<S>(onSuccess),
                                                         std::move(std::get<0>(m_value))));
    }

private:
    std::variant<T, Failure> m_value;
};

/// A result without data.
using VoidResult = Result<std::monostate>;

} // namespace tavrin
