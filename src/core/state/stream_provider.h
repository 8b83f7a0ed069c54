/*
 * Turns a source that pushes values over time into an AsyncValue. A build first starts the element
 * loading, then runs the builder with a StreamSink bound to that element and to the build's alive
 * token; add and addError settle the element with a new value. Once the build is disposed the
 * token goes dead, and late calls on copies of the sink are dropped. The family binds its key into
 * a builder of the plain shape, so it shares the element type and the accessor.
 */
#pragma once

#include "core/async/alive_guard.h"
#include "core/state/async_value.h"
#include "core/state/detail/async_element.h"
#include "core/state/detail/provider_bases.h"
#include "core/state/override.h"
#include "core/state/provider_options.h"
#include "core/state/ref.h"
#include "core/types/failure.h"

#include <functional>
#include <memory>
#include <utility>

namespace tavrin {

template <class T, class Arg>
class StreamProviderFamily;

namespace state_detail {
template <class T>
class StreamElement;
}

/// Where a stream provider's builder sends its values. Cheap to copy; does
/// nothing once the build it was given to is disposed.
template <class T>
class StreamSink final {
public:
    void add(T value) const
    {
        // The token is tested before the pointer is used, because a source may still hold a sink
        // after its element has gone.
        if (m_alive)
            m_element->settle(AsyncValue<T>::data(std::move(value)));
    }

    /// An error; the last value stays available beside it.
    void addError(Failure failure) const
    {
        // Starts from the element's present value rather than a fresh one: after add(5), the
        // failure is stored with 5 still beside it.
        if (m_alive)
            m_element->settle(m_element->value().withFailure(std::move(failure)));
    }

    [[nodiscard]] bool isActive() const { return m_alive.isAlive(); }

private:
    // The constructor is private, so a new sink comes from the element, which pairs itself with
    // the token of the running build.
    friend class state_detail::StreamElement<T>;
    StreamSink(state_detail::AsyncElement<T> *element, AliveToken alive)
        : m_element(element)
        , m_alive(std::move(alive))
    {
    }

    // Not owned; follow it only while m_alive holds.
    state_detail::AsyncElement<T> *m_element;
    AliveToken m_alive;
};

namespace state_detail {

template <class T>
class StreamElement : public AsyncElement<T> {
public:
    using Builder = std::function<void(Ref &, StreamSink<T>)>;

    explicit StreamElement(Builder build)
        : m_build(std::move(build))
    {
    }

    bool build(Ref &ref, BuildReason reason) override
    {
        // Must come before the builder, which may add a value at once, as the one from
        // overrideWithValue does; loading started afterwards would come on top of that settled
        // value.
        this->startLoading(reason);
        try {
            m_build(ref, StreamSink<T>(this, ref.aliveToken()));
        } catch (...) {
            this->failBuild(std::current_exception());
        }
        // Reports a change on each build, without the comparison to the previous value that
        // ValueElement makes for plain types.
        return true;
    }

private:
    Builder m_build;
};

} // namespace state_detail

/// A value that keeps arriving (socket events, a changing file), seen as an
/// AsyncValue<T>. The builder connects its source to the sink and releases it
/// with ref.onDispose.
template <class T>
class StreamProvider final
    : public state_detail::PlainProvider<StreamProvider<T>,
                                         std::function<void(Ref &, StreamSink<T>)>> {
    using Base =
        state_detail::PlainProvider<StreamProvider<T>, std::function<void(Ref &, StreamSink<T>)>>;

public:
    using Data = T;
    using Builder = std::function<void(Ref &, StreamSink<T>)>;
    template <class Arg>
    using family = StreamProviderFamily<T, Arg>;

    explicit StreamProvider(Builder build, ProviderOptions options = {})
        : Base(std::move(build), options)
    {
    }

    static const AsyncValue<T> &get(state_detail::ElementBase &element)
    {
        // Casts to the base that holds the value, so the same accessor serves family members too.
        return static_cast<state_detail::AsyncElement<T> &>(element).value();
    }

    /// Gives `value` at once and nothing after.
    [[nodiscard]] Override overrideWithValue(T value) const
    {
        // The lambda is not mutable, so add receives a copy and the captured value remains for the
        // next build.
        return this->overrideWith(
            [value = std::move(value)](Ref &, StreamSink<T> sink) { sink.add(value); });
    }

    [[nodiscard]] std::unique_ptr<state_detail::ElementBase>
    createElement(const void *) const override
    {
        return std::make_unique<state_detail::StreamElement<T>>(this->builder());
    }
};

/// Maps an argument to one StreamProvider<T>.
template <class T, class A>
class StreamProviderFamily final
    : public state_detail::FamilyProvider<StreamProviderFamily<T, A>, A,
                                          std::function<void(Ref &, StreamSink<T>, const A &)>> {
    using Base = state_detail::FamilyProvider<StreamProviderFamily<T, A>, A,
                                              std::function<void(Ref &, StreamSink<T>, const A &)>>;

public:
    using Data = T;
    using Builder = std::function<void(Ref &, StreamSink<T>, const A &)>;

    explicit StreamProviderFamily(Builder build, ProviderOptions options = {})
        : Base(std::move(build), options)
    {
    }

    static const AsyncValue<T> &get(state_detail::ElementBase &element)
    {
        return StreamProvider<T>::get(element);
    }

    [[nodiscard]] std::unique_ptr<state_detail::ElementBase>
    createElement(const void *arg) const override
    {
        return this->template memberElement<state_detail::StreamElement<T>>(
            arg, [](const Builder &build, const A &key) {
                // The element calls its builder with a ref and a sink only, so this lambda
                // supplies the key, kept by copy along with the family's builder.
                return typename state_detail::StreamElement<T>::Builder(
                    [build, key](Ref &ref, StreamSink<T> sink) {
                        build(ref, std::move(sink), key);
                    });
            });
    }
};

} // namespace tavrin
