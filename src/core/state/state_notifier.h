#pragma once

#include "core/state/detail/provider_core.h"

#include <concepts>
#include <utility>

namespace tavrin {

namespace state_detail {

// Implemented by the element that owns a notifier.
class NotifierOwner {
public:
    virtual void notifierStateChanged() = 0;

protected:
    ~NotifierOwner() = default;
};

// The link from a notifier to the element that owns it in a container.
class StateNotifierBase {
public:
    StateNotifierBase() = default;
    StateNotifierBase(const StateNotifierBase &) = delete;
    StateNotifierBase &operator=(const StateNotifierBase &) = delete;
    virtual ~StateNotifierBase();

protected:
    void stateChanged();

private:
    template <class N>
    friend class NotifierElement;
    NotifierOwner *m_owner = nullptr;
};

} // namespace state_detail

/// A notifier with an immutable state of type S: a value struct, copied and
/// changed, then handed to setState. Listeners run only when the new state
/// differs from the old one (for states comparable with ==).
template <class S>
class StateNotifier : public state_detail::StateNotifierBase {
public:
    using State = S;

    explicit StateNotifier(S initial)
        : m_state(std::move(initial))
    {
    }

    [[nodiscard]] const S &state() const { return m_state; }

protected:
    void setState(S next)
    {
        if constexpr (std::equality_comparable<S>) {
            if (next == m_state)
                return;
        }
        m_state = std::move(next);
        stateChanged();
    }

    /// Changes the state where it stands, for a change to one part of a large
    /// state: members no listener holds a copy of are not copied. Listeners
    /// always run.
    template <class F>
    void updateState(F change)
    {
        change(m_state);
        stateChanged();
    }

private:
    S m_state;
};

} // namespace tavrin
