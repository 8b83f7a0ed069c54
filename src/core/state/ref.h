#pragma once

#include "core/async/alive_guard.h"
#include "core/state/detail/engine_api.h"
#include "core/state/detail/observe.h"
#include "core/state/keep_alive_link.h"
#include "core/state/provider_container.h"

#include <functional>
#include <memory>
#include <utility>

namespace tavrin {

class Clock;

/// A provider's handle on its container, given to its builder. One Ref belongs
/// to one build of the value: once that value is disposed (rebuilt, invalidated
/// or auto-disposed) the Ref is no longer alive. Cheap to copy; coroutine
/// builders take it by value and test aliveToken() after every co_await.
class Ref final {
public:
    explicit Ref(std::shared_ptr<state_detail::RefState> state);

    /// The value, recorded as a dependency: when it changes, this provider is
    /// built again. Only while the builder runs.
    template <class P>
    decltype(auto) watch(const P &p)
    {
        state_detail::ElementBase &element = state_detail::obtainForWatch(*m_state, p.target());
        if constexpr (state_detail::kIsSelection<P>) {
            auto last = std::make_shared<typename P::Value>(p.pick(element));
            state_detail::addDependency(*m_state, element, state_detail::ChangeMask::Any,
                                        [p, last](state_detail::ElementBase &changed) {
                                            auto next = p.pick(changed);
                                            if (next == *last)
                                                return false;
                                            *last = std::move(next);
                                            return true;
                                        });
            return typename P::Value(*last);
        } else {
            state_detail::addDependency(*m_state, element, P::kMask, {});
            return P::get(element);
        }
    }

    /// The value, without a dependency.
    template <class P>
    decltype(auto) read(const P &p)
    {
        return container().read(p);
    }

    /// Calls `callback` after each change of `p` while this build lives.
    template <class P, class F>
    void listen(const P &p, F callback, FireImmediately fire = FireImmediately::No)
    {
        if (!isAlive())
            return;
        state_detail::ElementBase &element = state_detail::obtain(
            state_detail::engineOf(*m_state), p.target(), state_detail::ObtainMode::Observe);
        state_detail::ObserverNode *node = state_detail::addRefListener(
            *m_state, element, state_detail::listenerSpec(p, element, std::move(callback)));
        if (node && fire == FireImmediately::Yes)
            state_detail::fireNow(*node, element);
    }

    template <class P>
    void invalidate(const P &p)
    {
        container().invalidate(p);
    }

    /// See ProviderContainer::future.
    template <class P>
    [[nodiscard]] auto future(const P &p)
    {
        return container().future(p);
    }

    /// Builds this provider again (after the current operation).
    void invalidateSelf();

    /// Runs `callback` when this build's value is disposed (callbacks run
    /// newest first). Runs it at once when the build is already disposed.
    void onDispose(std::function<void()> callback);

    /// Keeps this auto-dispose provider alive while the link is open.
    [[nodiscard]] KeepAliveLink keepAlive();

    /// Alive while this build's value is; coroutines test it after co_await.
    [[nodiscard]] AliveToken aliveToken() const;
    [[nodiscard]] bool isAlive() const;

    [[nodiscard]] ProviderContainer &container() const;
    [[nodiscard]] Clock &clock() const;

private:
    std::shared_ptr<state_detail::RefState> m_state;
};

} // namespace tavrin
