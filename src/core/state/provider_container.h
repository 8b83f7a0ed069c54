#pragma once

#include "core/async/alive_guard.h"
#include "core/state/detail/descriptor.h"
#include "core/state/detail/engine_api.h"
#include "core/state/detail/observe.h"
#include "core/state/override.h"
#include "core/state/subscription.h"
#include "core/types/failure.h"
#include "core/types/result.h"

#include <QCoroTask>

#include <memory>
#include <utility>
#include <vector>

namespace tavrin {

class Clock;

/// Whether listen() also calls the callback at once with the current value.
enum class FireImmediately : quint8 { No, Yes };

/// Holds the values of providers: builds each on first use, rebuilds what
/// watches a value when it changes, and disposes auto-dispose values once
/// unused. One per session. Destroying it disposes every value, newest first
/// (what watches a value goes before it). UI thread only.
///
/// A provider is given as the global provider object, a family member
/// (`family(arg)`), a notifier handle (`p.notifier()`) or a selection
/// (`p.select(fn)`).
class ProviderContainer final {
public:
    /// Timers of the container (WarmCacheRef, disposal checks) run on the
    /// system clock.
    explicit ProviderContainer(std::vector<Override> overrides = {});
    ProviderContainer(std::vector<Override> overrides, Clock &clock);
    ProviderContainer(const ProviderContainer &) = delete;
    ProviderContainer &operator=(const ProviderContainer &) = delete;
    ~ProviderContainer();

    /// The value, built first if needed. The reference stays valid until the
    /// provider is rebuilt or disposed: copy what you keep. An auto-dispose
    /// provider read without listeners is disposed on the next timer turn.
    template <class P>
    decltype(auto) read(const P &p)
    {
        state_detail::ElementBase &element =
            state_detail::obtain(engine(), p.target(), state_detail::ObtainMode::Read);
        return state_detail::readValue(element, p);
    }

    /// Calls `callback` with the value after every change (only when it
    /// differs, for states and selections). The provider stays alive while the
    /// subscription does.
    template <class P, class F>
    Subscription listen(const P &p, F callback, FireImmediately fire = FireImmediately::No)
    {
        state_detail::ElementBase &element =
            state_detail::obtain(engine(), p.target(), state_detail::ObtainMode::Observe);
        auto node = state_detail::addListener(
            element, state_detail::listenerSpec(p, element, std::move(callback)));
        if (fire == FireImmediately::Yes)
            state_detail::fireNow(*node, element);
        return Subscription(std::move(node));
    }

    /// Throws the value away: a watched or listened provider is built again at
    /// once (an asynchronous one keeps its previous value while it loads), an
    /// unused one on its next read. Given a family, invalidates every member.
    template <class P>
    void invalidate(const P &p)
    {
        if constexpr (state_detail::kIsFamily<P>)
            state_detail::invalidateFamily(engine(), &p);
        else
            state_detail::invalidate(engine(), p.target());
    }

    /// True while the provider has a value in this container (builds nothing).
    template <class P>
    [[nodiscard]] bool exists(const P &p) const
    {
        return state_detail::exists(*m_engine, p.target());
    }

    /// Waits until a future or stream provider has settled, then gives its data
    /// or failure. A failure marked cancelled comes back when the container or
    /// the provider is disposed first.
    template <class P>
    [[nodiscard]] auto future(const P &p)
    {
        return awaitSettled(m_engine.get(), state_detail::handleOf(p));
    }

    /// Disposes every value (called from one of its callbacks: once the current
    /// operation ends); the container must not be used afterwards.
    void dispose();
    [[nodiscard]] bool isDisposed() const;
    /// False once the container is destroyed: a coroutine that holds the
    /// container tests it after each co_await, since a session ends with its
    /// calls still in flight.
    [[nodiscard]] AliveToken aliveToken() const;

    [[nodiscard]] Clock &clock() const;

private:
    [[nodiscard]] state_detail::Engine &engine() { return *m_engine; }

    template <class H>
    static QCoro::Task<Result<typename state_detail::ValueOf<H>::value_type>>
    awaitSettled(state_detail::Engine *engine, H handle)
    {
        using T = typename state_detail::ValueOf<H>::value_type;
        for (;;) {
            state_detail::ElementBase &element =
                state_detail::obtain(*engine, handle.target(), state_detail::ObtainMode::Read);
            const auto &value = H::get(element);
            if (!value.isLoading()) {
                if (const Failure *failure = value.failure())
                    co_return Result<T>(*failure);
                co_return Result<T>::success(*value.value());
            }
            if (!co_await state_detail::ChangeAwaiter(element))
                co_return Result<T>(Failure::cancelled());
        }
    }

    std::unique_ptr<state_detail::Engine> m_engine;
};

} // namespace tavrin
