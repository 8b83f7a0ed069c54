#pragma once

#include "core/async/alive_guard.h"
#include "core/state/async_value.h"
#include "core/state/detail/async_element.h"
#include "core/state/detail/provider_bases.h"
#include "core/state/override.h"
#include "core/state/provider_options.h"
#include "core/state/ref.h"
#include "core/types/failure.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace tavrin {

template <class T, class Arg>
class FutureProviderFamily;

namespace state_detail {

template <class T>
using FutureBuilder = std::function<QCoro::Task<Result<T>>(Ref)>;

// Builders may give Task<Result<T>>, Task<T>, or (for T = std::monostate)
// Task<void>; all become Task<Result<T>>.
template <class T, class F>
[[nodiscard]] FutureBuilder<T> toFutureBuilder(F build)
{
    using Task = std::invoke_result_t<F &, Ref>;
    if constexpr (std::is_same_v<Task, QCoro::Task<Result<T>>>) {
        return FutureBuilder<T>(std::move(build));
    } else if constexpr (std::is_same_v<Task, QCoro::Task<T>>) {
        return [build = std::move(build)](Ref ref) -> QCoro::Task<Result<T>> {
            auto task = build(std::move(ref)); // the closure is not touched after this
            co_return Result<T>::success(co_await std::move(task));
        };
    } else {
        static_assert(
            std::is_same_v<Task, QCoro::Task<>> && std::is_same_v<T, std::monostate>,
            "a future provider's builder returns QCoro::Task<Result<T>> or QCoro::Task<T>");
        return [build = std::move(build)](Ref ref) -> QCoro::Task<Result<T>> {
            auto task = build(std::move(ref));
            co_await std::move(task);
            co_return Result<T>::success(std::monostate{});
        };
    }
}

template <class T>
class FutureElement : public AsyncElement<T> {
public:
    explicit FutureElement(FutureBuilder<T> build)
        : m_build(std::move(build))
    {
    }

    bool build(Ref &ref, BuildReason reason) override
    {
        this->startLoading(reason);
        try {
            // The task runs on after a rebuild; its result is dropped then.
            m_run = run(m_build(ref), ref.aliveToken());
        } catch (...) {
            this->failBuild(std::current_exception());
        }
        return true;
    }

private:
    QCoro::Task<> run(QCoro::Task<Result<T>> task, AliveToken alive)
    {
        std::optional<Result<T>> result;
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            result.emplace(builderFailure(std::current_exception()));
        }
        if (!alive)
            co_return;
        if (const Failure *failure = result->failure())
            this->settle(this->m_state.withFailure(*failure));
        else
            this->settle(AsyncValue<T>::data(result->takeData()));
    }

    FutureBuilder<T> m_build;
    QCoro::Task<> m_run;
};

} // namespace state_detail

/// A value loaded by a coroutine, seen as an AsyncValue<T>. Rebuilding starts
/// the task again and keeps the previous value while it runs; the result of a
/// superseded or disposed build is dropped. The builder takes Ref by value and
/// tests ref.aliveToken() after each co_await:
///     inline const FutureProvider<Profile> profileProvider{
///         [](Ref ref) -> QCoro::Task<Result<Profile>> { ... }};
template <class T>
class FutureProvider final
    : public state_detail::PlainProvider<FutureProvider<T>, state_detail::FutureBuilder<T>> {
    using Base = state_detail::PlainProvider<FutureProvider<T>, state_detail::FutureBuilder<T>>;

public:
    using Data = T;
    using Builder = state_detail::FutureBuilder<T>;
    template <class Arg>
    using family = FutureProviderFamily<T, Arg>;

    template <class F>
    requires std::is_invocable_v<F &, Ref>
    explicit FutureProvider(F build, ProviderOptions options = {})
        : Base(state_detail::toFutureBuilder<T>(std::move(build)), options)
    {
    }

    static const AsyncValue<T> &get(state_detail::ElementBase &element)
    {
        return static_cast<state_detail::AsyncElement<T> &>(element).value();
    }

    /// Takes any builder the constructor takes.
    template <class F>
    requires std::is_invocable_v<F &, Ref>
    [[nodiscard]] Override overrideWith(F build) const
    {
        return Base::overrideWith(state_detail::toFutureBuilder<T>(std::move(build)));
    }

    /// Settles with `value` at once.
    [[nodiscard]] Override overrideWithValue(T value) const
    {
        return overrideWith([value = std::move(value)](Ref) -> QCoro::Task<Result<T>> {
            co_return Result<T>::success(value);
        });
    }

    [[nodiscard]] std::unique_ptr<state_detail::ElementBase>
    createElement(const void *) const override
    {
        return std::make_unique<state_detail::FutureElement<T>>(this->builder());
    }
};

/// Maps an argument to one FutureProvider<T>; the builder takes both by value.
template <class T, class A>
class FutureProviderFamily final
    : public state_detail::FamilyProvider<FutureProviderFamily<T, A>, A,
                                          std::function<QCoro::Task<Result<T>>(Ref, A)>> {
    using Base = state_detail::FamilyProvider<FutureProviderFamily<T, A>, A,
                                              std::function<QCoro::Task<Result<T>>(Ref, A)>>;

public:
    using Data = T;
    using Builder = std::function<QCoro::Task<Result<T>>(Ref, A)>;

    explicit FutureProviderFamily(Builder build, ProviderOptions options = {})
        : Base(std::move(build), options)
    {
    }

    static const AsyncValue<T> &get(state_detail::ElementBase &element)
    {
        return FutureProvider<T>::get(element);
    }

    [[nodiscard]] std::unique_ptr<state_detail::ElementBase>
    createElement(const void *arg) const override
    {
        return this->template memberElement<state_detail::FutureElement<T>>(
            arg, [](const Builder &build, const A &key) {
                return state_detail::FutureBuilder<T>(
                    [build, key](Ref ref) { return build(std::move(ref), key); });
            });
    }
};

} // namespace tavrin
