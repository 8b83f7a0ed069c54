#pragma once

#include "core/state/detail/provider_core.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace tavrin {

namespace state_detail {

// Providers are global objects held by address; family members and other
// handles are small values held by copy.
template <class P>
struct ByRef {
    const P *provider;
    static constexpr ChangeMask kMask = P::kMask;
    [[nodiscard]] Target target() const { return provider->target(); }
    static decltype(auto) get(ElementBase &element) { return P::get(element); }
};

template <class P>
using HandleOf = std::conditional_t<std::is_base_of_v<ProviderBase, P>, ByRef<P>, P>;

template <class P>
[[nodiscard]] HandleOf<P> handleOf(const P &p)
{
    if constexpr (std::is_base_of_v<ProviderBase, P>)
        return ByRef<P>{&p};
    else
        return p;
}

template <class P>
using ValueOf = std::remove_cvref_t<decltype(P::get(std::declval<ElementBase &>()))>;

} // namespace state_detail

/// A part of a provider's value: watching or listening to it reacts only when
/// the part changes (compared with ==). Made with `provider.select(fn)`.
template <class P, class R>
class Selection final {
public:
    using Source = state_detail::HandleOf<P>;
    using Value = R;
    using Picker = std::function<R(const state_detail::ValueOf<P> &)>;

    Selection(const P &source, Picker pick)
        : m_source(state_detail::handleOf(source))
        , m_pick(std::move(pick))
    {
    }

    [[nodiscard]] state_detail::Target target() const { return m_source.target(); }
    [[nodiscard]] R pick(state_detail::ElementBase &element) const
    {
        return m_pick(Source::get(element));
    }

private:
    Source m_source;
    Picker m_pick;
};

namespace state_detail {

template <class P>
inline constexpr bool kIsSelection = false;
template <class P, class R>
inline constexpr bool kIsSelection<Selection<P, R>> = true;

/// Gives a provider or handle its `select`.
template <class Derived>
class Selectable {
public:
    template <class F>
    [[nodiscard]] auto select(F pick) const
    {
        using R = std::remove_cvref_t<std::invoke_result_t<F &, const ValueOf<Derived> &>>;
        static_assert(std::equality_comparable<R>, "a selected value must be comparable with ==");
        return Selection<Derived, R>(static_cast<const Derived &>(*this), std::move(pick));
    }
};

} // namespace state_detail
} // namespace tavrin
