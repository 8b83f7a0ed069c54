#pragma once

#include "core/state/provider_options.h"

#include <QHashFunctions>
#include <QtGlobal>

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>

namespace tavrin {

class Ref;

namespace state_detail {

class ElementNode;

/// What happened to an element's value.
enum class ChangeKind : quint8 {
    Rebuilt, ///< a new value object replaced the old one
    Updated, ///< the same object holds a new state (a notifier's setState)
};

/// Why a value is being built.
enum class BuildReason : quint8 {
    First,   ///< the first build of the element
    Refresh, ///< invalidated on request
    Reload,  ///< something it watches changed
};

/// Which changes an observer hears of.
enum class ChangeMask : quint8 {
    Any,         ///< every change of the value
    RebuiltOnly, ///< only a new value object (a notifier's identity)
};

/// One provider's value inside one container. The typed subclasses live in the
/// provider headers; the container's bookkeeping lives in ElementNode.
class ElementBase {
public:
    ElementBase() = default;
    ElementBase(const ElementBase &) = delete;
    ElementBase &operator=(const ElementBase &) = delete;
    virtual ~ElementBase();

    /// Builds the value (again), destroying the previous one. Returns false when
    /// the new value equals the old one, so that nobody needs to hear of it.
    virtual bool build(Ref &ref, BuildReason reason) = 0;

    /// True when this element belongs to the family member with that argument.
    [[nodiscard]] virtual bool argEquals(const void *arg) const;

protected:
    /// Tells the container that the value changed in place.
    void notifyUpdated();

private:
    friend class Engine;
    ElementNode *m_node = nullptr;
};

/// The immutable description every provider and family derives from; its
/// address is its identity.
class ProviderBase {
public:
    explicit ProviderBase(ProviderOptions options)
        : m_options(options)
    {
    }
    ProviderBase(const ProviderBase &) = delete;
    ProviderBase &operator=(const ProviderBase &) = delete;
    virtual ~ProviderBase();

    [[nodiscard]] const ProviderOptions &options() const { return m_options; }

    /// Creates the element of this provider, or of the family member whose
    /// argument `arg` points to (null for a plain provider).
    [[nodiscard]] virtual std::unique_ptr<ElementBase> createElement(const void *arg) const = 0;

private:
    ProviderOptions m_options;
};

/// Names one element: a provider, or a family and an argument.
struct Target {
    const ProviderBase *origin = nullptr;
    const void *arg = nullptr;
    std::size_t hash = 0;
};

[[nodiscard]] inline Target plainTarget(const ProviderBase *origin)
{
    return {origin, nullptr, std::hash<const void *>{}(origin)};
}

template <class Arg>
[[nodiscard]] std::size_t hashArg(const Arg &arg)
{
    if constexpr (requires {
                      {
                          qHash(arg, std::size_t{})
                          } -> std::convertible_to<std::size_t>;
                  })
        return qHash(arg, std::size_t{});
    else
        return std::hash<Arg>{}(arg);
}

template <class Arg>
[[nodiscard]] Target memberTarget(const ProviderBase *family, const Arg &arg)
{
    const std::size_t seed = std::hash<const void *>{}(family);
    return {family, &arg,
            seed ^ (hashArg(arg) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2))};
}

/// Element of a family member: the typed element plus the argument it was built for.
template <class Element, class Arg>
class MemberElement final : public Element {
public:
    template <class... A>
    explicit MemberElement(Arg arg, A &&...elementArgs)
        : Element(std::forward<A>(elementArgs)...)
        , m_arg(std::move(arg))
    {
    }

    [[nodiscard]] bool argEquals(const void *arg) const override
    {
        return m_arg == *static_cast<const Arg *>(arg);
    }

private:
    Arg m_arg;
};

} // namespace state_detail
} // namespace tavrin
