#pragma once

#include "core/state/detail/engine_api.h"
#include "core/state/selection.h"

#include <memory>
#include <utility>

namespace tavrin::state_detail {

/// The value a read of `p` gives: a reference into the element, or the
/// selected part by value.
template <class P>
decltype(auto) readValue(ElementBase &element, const P &p)
{
    if constexpr (kIsSelection<P>)
        return p.pick(element);
    else
        return P::get(element);
}

/// A listener on `p` that calls `callback` with the value after each change
/// that matters (for a selection: when the selected part differs).
template <class P, class F>
[[nodiscard]] ObserverSpec listenerSpec(const P &p, ElementBase &element, F callback)
{
    ObserverSpec spec;
    if constexpr (kIsSelection<P>) {
        auto last = std::make_shared<typename P::Value>(p.pick(element));
        spec.filter = [p, last](ElementBase &changed) {
            auto next = p.pick(changed);
            if (next == *last)
                return false;
            *last = std::move(next);
            return true;
        };
        spec.callback = [callback = std::move(callback), last](ElementBase &) mutable {
            callback(std::as_const(*last));
        };
    } else {
        spec.mask = P::kMask;
        spec.callback = [callback = std::move(callback)](ElementBase &changed) mutable {
            callback(P::get(changed));
        };
    }
    return spec;
}

} // namespace tavrin::state_detail
