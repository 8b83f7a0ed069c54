#pragma once

#include "core/socket/routing/feature_socket_target.h"
#include "core/state/override.h"

namespace tavrin {

class ProviderContainer;

/// The parts of the feature routers' target whose areas exist: a pushed new
/// company joins the session (current when there is none) and the company
/// list is fetched again; a refetched role patches the current company.
class SessionFeatureSocketTarget final : public FeatureSocketTarget {
public:
    /// `container` is the session container that owns this target.
    explicit SessionFeatureSocketTarget(ProviderContainer &container);

    /// Throws when the company cannot be read (the router logs and drops it).
    void onNewCompanyReceived(const QJsonObject &company) override;
    void updateCurrentCompanyRole(const SocketRole &role) override;

private:
    ProviderContainer &m_container;
};

/// Sets featureSocketTargetProvider to the session's target.
[[nodiscard]] Override sessionFeatureSocketTargetOverride();

} // namespace tavrin
