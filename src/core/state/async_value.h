#pragma once

#include "core/types/failure.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace tavrin {

/// The state of a value that arrives asynchronously: loading, data or error.
/// A reload keeps the previous value (and error) so that a view can go on
/// showing it; an error after data keeps the data too.
template <class T>
class AsyncValue final {
public:
    using value_type = T;

    /// Loading, with nothing to show yet.
    AsyncValue() = default;

    [[nodiscard]] static AsyncValue loading() { return {}; }

    [[nodiscard]] static AsyncValue data(T value)
    {
        AsyncValue v;
        v.m_loading = false;
        v.m_value = std::move(value);
        return v;
    }

    [[nodiscard]] static AsyncValue failed(Failure failure)
    {
        AsyncValue v;
        v.m_loading = false;
        v.m_failure = std::move(failure);
        return v;
    }

    /// Loading, with or without a previous value.
    [[nodiscard]] bool isLoading() const { return m_loading; }
    /// A value is there: the data, or the previous one while loading or after an error.
    [[nodiscard]] bool hasValue() const { return m_value.has_value(); }
    [[nodiscard]] bool hasError() const { return m_failure.has_value(); }

    /// The value, or nullptr when there is none.
    [[nodiscard]] const T *value() const { return m_value ? &*m_value : nullptr; }
    /// The failure, or nullptr when there is none.
    [[nodiscard]] const Failure *failure() const { return m_failure ? &*m_failure : nullptr; }
    /// The failure's message, or nullopt.
    [[nodiscard]] std::optional<QString> error() const
    {
        return m_failure ? std::optional<QString>(m_failure->message) : std::nullopt;
    }

    /// Loading again on request (an invalidation), a previous value or error kept.
    [[nodiscard]] bool isRefreshing() const
    {
        return m_loading && m_cause == Cause::Refresh && (hasValue() || hasError());
    }
    /// Loading again because something it depends on changed, previous kept.
    [[nodiscard]] bool isReloading() const
    {
        return m_loading && m_cause == Cause::Reload && (hasValue() || hasError());
    }

    /// This value loading again on request.
    [[nodiscard]] AsyncValue refreshing() const { return loadingAgain(Cause::Refresh); }
    /// This value loading again after a dependency changed.
    [[nodiscard]] AsyncValue reloading() const { return loadingAgain(Cause::Reload); }
    /// Settled with data.
    [[nodiscard]] AsyncValue withData(T value) const { return data(std::move(value)); }
    /// Settled with an error; the previous value, if any, is kept.
    [[nodiscard]] AsyncValue withFailure(Failure failure) const
    {
        AsyncValue v;
        v.m_loading = false;
        v.m_value = m_value;
        v.m_failure = std::move(failure);
        return v;
    }

    bool operator==(const AsyncValue &) const = default;

private:
    enum class Cause : quint8 { None, Refresh, Reload };

    [[nodiscard]] AsyncValue loadingAgain(Cause cause) const
    {
        AsyncValue v = *this;
        v.m_loading = true;
        v.m_cause = cause;
        return v;
    }

    std::optional<T> m_value;
    std::optional<Failure> m_failure;
    bool m_loading = true;
    Cause m_cause = Cause::None;
};

} // namespace tavrin
