#pragma once

#include "core/state/detail/descriptor.h"
#include "core/state/detail/provider_core.h"
#include "core/state/override.h"
#include "core/state/provider_options.h"
#include "core/state/selection.h"

#include <memory>
#include <utility>

namespace tavrin::state_detail {

/// What every plain provider kind shares: its identity as a target, its
/// builder and overrideWith.
template <class Self, class Builder>
class PlainProvider
    : public ProviderBase
    , public Selectable<Self> {
public:
    static constexpr ChangeMask kMask = ChangeMask::Any;

    PlainProvider(Builder build, ProviderOptions options)
        : ProviderBase(options)
        , m_build(std::move(build))
    {
    }

    [[nodiscard]] Target target() const { return plainTarget(this); }

    /// The same provider, built by `build` in the container given the override.
    [[nodiscard]] Override overrideWith(Builder build) const
    {
        return Override(*this, std::make_shared<Self>(std::move(build), options()));
    }

protected:
    [[nodiscard]] const Builder &builder() const { return m_build; }

private:
    Builder m_build;
};

/// What every family kind shares: members by argument, overrideWith for all
/// members, and the element of one member.
template <class Self, class A, class Builder>
class FamilyProvider : public ProviderBase {
public:
    using Arg = A;
    using Member = FamilyMember<Self>;

    FamilyProvider(Builder build, ProviderOptions options)
        : ProviderBase(options)
        , m_build(std::move(build))
    {
    }

    [[nodiscard]] Member operator()(Arg arg) const
    {
        return Member(static_cast<const Self &>(*this), std::move(arg));
    }

    /// Every member built by `build` in the container given the override.
    [[nodiscard]] Override overrideWith(Builder build) const
    {
        return Override(*this, std::make_shared<Self>(std::move(build), options()));
    }

protected:
    // The element of the member whose argument `arg` points to; `bind` turns
    // the family's builder and the argument into the element's builder.
    template <class Element, class Bind>
    [[nodiscard]] std::unique_ptr<ElementBase> memberElement(const void *arg, Bind bind) const
    {
        const Arg &key = *static_cast<const Arg *>(arg);
        return std::make_unique<MemberElement<Element, Arg>>(key, bind(m_build, key));
    }

private:
    Builder m_build;
};

} // namespace tavrin::state_detail
