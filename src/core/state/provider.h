#pragma once

#include "core/state/detail/provider_bases.h"
#include "core/state/detail/provider_core.h"
#include "core/state/override.h"
#include "core/state/provider_options.h"
#include "core/state/ref.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace tavrin {

template <class T, class Arg>
class ProviderFamily;

namespace state_detail {

template <class T>
inline constexpr bool kIsPointerLike = std::is_pointer_v<T>;
template <class T>
inline constexpr bool kIsPointerLike<std::shared_ptr<T>> = true;
template <class T, class D>
inline constexpr bool kIsPointerLike<std::unique_ptr<T, D>> = true;

// Plain values are compared after a rebuild so that an equal result does not
// ripple through; objects (pointers) are replaced, and the old one goes before
// the new one is built.
template <class T>
inline constexpr bool kCompareOnRebuild = std::equality_comparable<T> && !kIsPointerLike<T>;

template <class T>
class ValueElement : public ElementBase {
public:
    using Builder = std::function<T(Ref &)>;

    explicit ValueElement(Builder build)
        : m_build(std::move(build))
    {
    }

    bool build(Ref &ref, BuildReason) override
    {
        if constexpr (kCompareOnRebuild<T>) {
            std::optional<T> previous = std::move(m_value);
            m_value.emplace(m_build(ref));
            return !previous || !(*previous == *m_value);
        } else {
            m_value.reset();
            m_value.emplace(m_build(ref));
            return true;
        }
    }

    [[nodiscard]] const T &value() const { return *m_value; }

private:
    Builder m_build;
    std::optional<T> m_value;
};

} // namespace state_detail

/// A value computed from other providers: a repository, a service, a derived
/// flag. Declare it once, globally:
///     inline const Provider<int> answerProvider{[](Ref &) { return 42; }};
template <class T>
class Provider final : public state_detail::PlainProvider<Provider<T>, std::function<T(Ref &)>> {
    using Base = state_detail::PlainProvider<Provider<T>, std::function<T(Ref &)>>;

public:
    using Builder = std::function<T(Ref &)>;
    template <class Arg>
    using family = ProviderFamily<T, Arg>;

    explicit Provider(Builder build, ProviderOptions options = {})
        : Base(std::move(build), options)
    {
    }

    static const T &get(state_detail::ElementBase &element)
    {
        return static_cast<state_detail::ValueElement<T> &>(element).value();
    }

    [[nodiscard]] Override overrideWithValue(T value) const requires std::copy_constructible<T>
    {
        return this->overrideWith([value = std::move(value)](Ref &) { return value; });
    }

    [[nodiscard]] std::unique_ptr<state_detail::ElementBase>
    createElement(const void *) const override
    {
        return std::make_unique<state_detail::ValueElement<T>>(this->builder());
    }
};

/// Maps an argument to one Provider<T>; each member is independent.
/// `Arg` needs == and qHash (or std::hash).
template <class T, class A>
class ProviderFamily final
    : public state_detail::FamilyProvider<ProviderFamily<T, A>, A,
                                          std::function<T(Ref &, const A &)>> {
    using Base =
        state_detail::FamilyProvider<ProviderFamily<T, A>, A, std::function<T(Ref &, const A &)>>;

public:
    using Builder = std::function<T(Ref &, const A &)>;

    explicit ProviderFamily(Builder build, ProviderOptions options = {})
        : Base(std::move(build), options)
    {
    }

    static const T &get(state_detail::ElementBase &element) { return Provider<T>::get(element); }

    [[nodiscard]] std::unique_ptr<state_detail::ElementBase>
    createElement(const void *arg) const override
    {
        return this->template memberElement<state_detail::ValueElement<T>>(
            arg, [](const Builder &build, const A &key) {
                return [build, key](Ref &ref) { return build(ref, key); };
            });
    }
};

} // namespace tavrin
