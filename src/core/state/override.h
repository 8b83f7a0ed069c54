#pragma once

#include "core/state/detail/provider_core.h"

#include <memory>
#include <utility>

namespace tavrin {

/// Replaces how one provider (or every member of a family) is built inside one
/// container, for tests and for wiring a session: made by a provider's
/// `overrideWith` or `overrideWithValue` and handed to the container's
/// constructor. The provider keeps its identity; only its builder changes.
class Override final {
public:
    Override(const state_detail::ProviderBase &origin,
             std::shared_ptr<const state_detail::ProviderBase> replacement)
        : m_origin(&origin)
        , m_replacement(std::move(replacement))
    {
    }

    [[nodiscard]] const state_detail::ProviderBase *origin() const { return m_origin; }
    [[nodiscard]] const std::shared_ptr<const state_detail::ProviderBase> &replacement() const
    {
        return m_replacement;
    }

private:
    const state_detail::ProviderBase *m_origin;
    std::shared_ptr<const state_detail::ProviderBase> m_replacement;
};

} // namespace tavrin
