/*
 * Builds settable single values on the notifier machinery: the builder's result becomes the first
 * state of a StateController, which a NotifierElement holds. Reading the provider goes through
 * that controller to its state, while notifier() gives a handle for reaching the controller, whose
 * setState and update store a new state and report it to the owning element. The family does the
 * same per argument and borrows the plain provider's static accessors, since both create the same
 * element type.
 */
#pragma once

#include "core/state/notifier_provider.h"

#include <functional>
#include <memory>
#include <utility>

namespace tavrin {

template <class T, class Arg>
class StateProviderFamily;

/// The notifier of a StateProvider: a single value that anyone may replace.
template <class T>
class StateController final : public StateNotifier<T> {
public:
    using StateNotifier<T>::StateNotifier;
    using StateNotifier<T>::setState;

    /// Replaces the state with `change(state())`.
    template <class F>
    void update(F change)
    {
        // The result goes through setState, so for a type with == an equal result is not reported:
        // with state 3, a change returning 3 stops there, while one returning 4 is stored and
        // reported.
        setState(change(this->state()));
    }
};

/// A single value with a starting value, set from outside:
///     inline const StateProvider<bool> appResumedProvider{[](Ref &) { return true; }};
///     container.read(appResumedProvider.notifier()).setState(false);
template <class T>
class StateProvider final
    : public state_detail::PlainProvider<StateProvider<T>, std::function<T(Ref &)>> {
    using Base = state_detail::PlainProvider<StateProvider<T>, std::function<T(Ref &)>>;

public:
    using Notifier = StateController<T>;
    using State = T;
    using Builder = std::function<T(Ref &)>;
    template <class Arg>
    using family = StateProviderFamily<T, Arg>;

    explicit StateProvider(Builder initial, ProviderOptions options = {})
        : Base(std::move(initial), options)
    {
    }

    static const T &get(state_detail::ElementBase &element) { return notifierOf(element).state(); }
    static StateController<T> &notifierOf(state_detail::ElementBase &element)
    {
        // Relies on createElement building a NotifierElement of this same controller type; the two
        // must change together.
        return NotifierProvider<StateController<T>>::notifierOf(element);
    }

    [[nodiscard]] auto notifier() const { return state_detail::NotifierOf<StateProvider>(*this); }

    [[nodiscard]] Override overrideWithValue(T value) const
    {
        // Returns a copy at each call, so a rebuild starts from this value again, whatever
        // setState stored in between.
        return this->overrideWith([value = std::move(value)](Ref &) { return value; });
    }

    [[nodiscard]] std::unique_ptr<state_detail::ElementBase>
    createElement(const void *) const override
    {
        return std::make_unique<state_detail::NotifierElement<StateController<T>>>(
            [initial = this->builder()](Ref &ref) {
                // Each call makes a new controller, so a state set on an earlier one is not
                // carried over.
                return std::make_unique<StateController<T>>(initial(ref));
            });
    }
};

/// Maps an argument to one StateProvider<T>; each member is independent.
template <class T, class A>
class StateProviderFamily final
    : public state_detail::FamilyProvider<StateProviderFamily<T, A>, A,
                                          std::function<T(Ref &, const A &)>> {
    using Base = state_detail::FamilyProvider<StateProviderFamily<T, A>, A,
                                              std::function<T(Ref &, const A &)>>;

public:
    using Notifier = StateController<T>;
    using State = T;
    using Builder = std::function<T(Ref &, const A &)>;

    explicit StateProviderFamily(Builder initial, ProviderOptions options = {})
        : Base(std::move(initial), options)
    {
    }

    static const T &get(state_detail::ElementBase &element)
    {
        return StateProvider<T>::get(element);
    }
    static StateController<T> &notifierOf(state_detail::ElementBase &element)
    {
        return StateProvider<T>::notifierOf(element);
    }

    [[nodiscard]] std::unique_ptr<state_detail::ElementBase>
    createElement(const void *arg) const override
    {
        return this->template memberElement<state_detail::NotifierElement<StateController<T>>>(
            arg, [](const Builder &initial, const A &key) {
                // Builder and key are captured by copy, because the references passed in need not
                // outlive this call.
                return [initial, key](Ref &ref) {
                    return std::make_unique<StateController<T>>(initial(ref, key));
                };
            });
    }
};

} // namespace tavrin
