#pragma once

#include "core/state/detail/provider_core.h"
#include "core/state/selection.h"

#include <utility>

namespace tavrin::state_detail {

/// The notifier object of a notifier provider (or family member): reading or
/// watching it reacts only when the notifier itself is replaced.
template <class P>
class NotifierOf final {
public:
    static constexpr ChangeMask kMask = ChangeMask::RebuiltOnly;

    explicit NotifierOf(const P &source)
        : m_source(handleOf(source))
    {
    }

    [[nodiscard]] Target target() const { return m_source.target(); }
    static auto &get(ElementBase &element) { return P::notifierOf(element); }

private:
    HandleOf<P> m_source;
};

/// One member of a family: the family and an argument, held by value.
template <class Family>
class FamilyMember final : public Selectable<FamilyMember<Family>> {
public:
    using Arg = typename Family::Arg;
    static constexpr ChangeMask kMask = ChangeMask::Any;

    FamilyMember(const Family &family, Arg arg)
        : m_family(&family)
        , m_arg(std::move(arg))
    {
    }

    [[nodiscard]] Target target() const { return memberTarget(m_family, m_arg); }
    static decltype(auto) get(ElementBase &element) { return Family::get(element); }
    static auto &notifierOf(ElementBase &element) { return Family::notifierOf(element); }

    [[nodiscard]] const Arg &arg() const { return m_arg; }
    [[nodiscard]] const Family &family() const { return *m_family; }

    /// The member's notifier (notifier and state families).
    [[nodiscard]] auto notifier() const requires requires { typename Family::Notifier; }
    {
        return NotifierOf<FamilyMember>(*this);
    }

private:
    const Family *m_family;
    Arg m_arg;
};

template <class P>
inline constexpr bool kIsFamily = requires
{
    typename P::Arg;
}
&&std::is_base_of_v<ProviderBase, P>;

} // namespace tavrin::state_detail
