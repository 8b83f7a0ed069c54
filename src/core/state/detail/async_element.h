#pragma once

#include "core/state/async_value.h"
#include "core/state/detail/provider_core.h"
#include "core/types/failure.h"

#include <QString>

#include <concepts>
#include <exception>
#include <utility>

namespace tavrin::state_detail {

/// The failure an exception thrown by a builder (or its task) becomes.
[[nodiscard]] inline Failure builderFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return Failure{QString::fromUtf8(e.what()), {}};
    } catch (...) {
        return Failure{QStringLiteral("Unexpected error"), {}};
    }
}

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
    /// A builder that throws leaves an error value (keeping the last data),
    /// so the provider counts as built and its next read does not throw.
    void failBuild(const std::exception_ptr &error)
    {
        m_state = m_state.withFailure(builderFailure(error));
    }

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
