/*
 * Ties the lifetime of a notifier object to a provider's element and turns its state changes into
 * provider updates. The provider or family creates an element around a builder; each build
 * destroys the previous notifier, runs the builder and attaches the element as the new notifier's
 * owner. From then on the notifier reports changes through that owner link, and the element passes
 * them on to its observers. Reads go the other way, from element to notifier to state.
 */
#pragma once

#include "core/state/detail/descriptor.h"
#include "core/state/detail/provider_bases.h"
#include "core/state/detail/provider_core.h"
#include "core/state/override.h"
#include "core/state/provider_options.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace tavrin {

template <class N, class Arg>
class NotifierProviderFamily;

namespace state_detail {

template <class N>
class NotifierElement
    : public ElementBase
    , private NotifierOwner {
public:
    using Builder = std::function<std::unique_ptr<N>(Ref &)>;

    explicit NotifierElement(Builder build)
        : m_build(std::move(build))
    {
    }
    ~NotifierElement() override { release(); }

    // Returns true on each rebuild without comparing the old state with the new. If the builder
    // throws, the element is left with no notifier, because the old one is already gone.
    bool build(Ref &ref, BuildReason) override
    {
        // The old notifier goes before the new one is made.
        release();
        m_notifier = m_build(ref);
        Q_ASSERT_X(m_notifier, "NotifierProvider", "the builder returned no notifier");
        // Attached only once the builder has returned, so while N is being constructed this
        // element is not yet its owner.
        m_notifier->m_owner = this;
        return true;
    }

    [[nodiscard]] N &notifier() const { return *m_notifier; }

private:
    void notifierStateChanged() override { notifyUpdated(); }

    void release()
    {
        if (m_notifier) {
            // The owner is cleared before the notifier is destroyed, so code in N's destructor
            // cannot call back into this element through it.
            m_notifier->m_owner = nullptr;
            m_notifier.reset();
        }
    }

    Builder m_build;
    std::unique_ptr<N> m_notifier;
};

} // namespace state_detail

/// Owns a StateNotifier subclass N. Reading or listening gives N's state;
/// `p.notifier()` gives the notifier itself, to call its methods:
///     inline const NotifierProvider<CounterNotifier> counterProvider{
///         [](Ref &ref) { return std::make_unique<CounterNotifier>(ref); }};
///     container.read(counterProvider.notifier()).increment();
/// overrideWith may build a subclass of N (a fake in tests).
template <class N>
class NotifierProvider final
    : public state_detail::PlainProvider<NotifierProvider<N>,
                                         std::function<std::unique_ptr<N>(Ref &)>> {
    using Base =
        state_detail::PlainProvider<NotifierProvider<N>, std::function<std::unique_ptr<N>(Ref &)>>;

public:
    using Notifier = N;
    using State = typename N::State;
    using Builder = std::function<std::unique_ptr<N>(Ref &)>;
    template <class Arg>
    using family = NotifierProviderFamily<N, Arg>;

    explicit NotifierProvider(Builder build, ProviderOptions options = {})
        : Base(std::move(build), options)
    {
    }

    static const State &get(state_detail::ElementBase &element)
    {
        return notifierOf(element).state();
    }
    // The cast is unchecked: the element must be a NotifierElement<N>, as createElement makes. The
    // reference is good only until the next build or the element's end, since both destroy the
    // notifier.
    static N &notifierOf(state_detail::ElementBase &element)
    {
        return static_cast<state_detail::NotifierElement<N> &>(element).notifier();
    }

    [[nodiscard]] auto notifier() const
    {
        return state_detail::NotifierOf<NotifierProvider>(*this);
    }

    [[nodiscard]] std::unique_ptr<state_detail::ElementBase>
    createElement(const void *) const override
    {
        return std::make_unique<state_detail::NotifierElement<N>>(this->builder());
    }
};

/// Maps an argument to one notifier of type N; each member is independent.
template <class N, class A>
class NotifierProviderFamily final
    : public state_detail::FamilyProvider<NotifierProviderFamily<N, A>, A,
                                          std::function<std::unique_ptr<N>(Ref &, const A &)>> {
    using Base = state_detail::FamilyProvider<NotifierProviderFamily<N, A>, A,
                                              std::function<std::unique_ptr<N>(Ref &, const A &)>>;

public:
    using Notifier = N;
    using State = typename N::State;
    using Builder = std::function<std::unique_ptr<N>(Ref &, const A &)>;

    explicit NotifierProviderFamily(Builder build, ProviderOptions options = {})
        : Base(std::move(build), options)
    {
    }

    static const State &get(state_detail::ElementBase &element)
    {
        // Works for family members too, because they are built as the same NotifierElement<N>.
        return NotifierProvider<N>::get(element);
    }
    static N &notifierOf(state_detail::ElementBase &element)
    {
        return NotifierProvider<N>::notifierOf(element);
    }

    [[nodiscard]] std::unique_ptr<state_detail::ElementBase>
    createElement(const void *arg) const override
    {
        return this->template memberElement<state_detail::NotifierElement<N>>(
            arg, [](const Builder &build, const A &key) {
                // Adapts the two-argument builder to the one-argument form the element stores.
                // Builder and key are captured by copy, so later rebuilds don't depend on the
                // references passed in here; with key 7, each build calls build(ref, 7).
                return [build, key](Ref &ref) { return build(ref, key); };
            });
    }
};

} // namespace tavrin
