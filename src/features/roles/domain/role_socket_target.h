#pragma once

#include "core/socket/routing/feature_socket_target.h"
#include "core/state/override.h"

namespace tavrin {

class ProviderContainer;

/// The session's feature socket target with the role refresh: a permission
/// notice fetches the current role again and writes it to the current
/// company. Other features' parts stay those of the base (subclass this one
/// to add them).
class RoleSocketTarget : public FeatureSocketTarget {
public:
    /// `container` is the session's, which owns this target.
    explicit RoleSocketTarget(ProviderContainer &container);

    /// Waits for the re-fetched role; none when the service reports no role.
    /// Throws ApiMessageException when the fetch fails (the last known role
    /// then stays in force).
    QCoro::Task<std::optional<SocketRole>> refetchCurrentRole() override;
    void updateCurrentCompanyRole(const SocketRole &role) override;

protected:
    [[nodiscard]] ProviderContainer &container() const { return m_container; }

private:
    ProviderContainer &m_container;
};

/// featureSocketTargetProvider answering a RoleSocketTarget.
[[nodiscard]] Override roleSocketTargetOverride();

} // namespace tavrin
