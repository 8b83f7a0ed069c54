#pragma once

#include "core/state/async_value.h"
#include "core/state/detail/provider_core.h"

#include <concepts>
#include <utility>

namespace tavrin::state_detail {

// The element of a future or stream provider: an AsyncValue that goes back to
// loading (keeping what it had) on every build and settles later.
template <class T>
class AsyncElement : public ElementBase {
public:
    [[nodiscard]] const AsyncValue<T> &value() const { return m_state; }

    void settle(AsyncValue<T> next)
    {
        if constexpr (std::equality_comparable<AsyncValue<T>>) {
            if (next == m_state)
                return;
        }
        m_state = std::move(next);
        notifyUpdated();
    }

protected:
    void startLoading(BuildReason reason)
    {
        switch (reason) {
        case BuildReason::First: m_state = AsyncValue<T>::loading(); return;
        case BuildReason::Refresh: m_state = m_state.refreshing(); return;
        case BuildReason::Reload: m_state = m_state.reloading(); return;
        }
    }

    AsyncValue<T> m_state;
};

} // namespace tavrin::state_detail
