#pragma once

#include "core/state/override.h"
#include "features/roles/domain/role_socket_target.h"

namespace tavrin {

class ProviderContainer;

/// The parts of the feature routers' target whose areas exist: a pushed new
/// company joins the session (current when there is none) and the company
/// list is fetched again; a released memory refetches the forced-read
/// queue; a changed profile is fetched again; a permission notice refetches the
/// role, which the current company's holder stores (see sessionCompanyRoleWriterOverride).
class SessionFeatureSocketTarget final : public RoleSocketTarget {
public:
    /// `container` is the session container that owns this target.
    explicit SessionFeatureSocketTarget(ProviderContainer &container);

    /// Throws when the company cannot be read (the router logs and drops it).
    void onNewCompanyReceived(const QJsonObject &company) override;
    /// A profile change elsewhere: the profile is fetched again.
    void invalidateProfile() override;
    /// The service linked the user's Google Calendar: a shown link state
    /// starts afresh and reads the status.
    void invalidateGoogleCalendar() override;
    /// A released memory the user must read: the forced-read queue is
    /// fetched again.
    [[nodiscard]] QCoro::Task<> reloadForcedMemories() override;
    /// A re-connection: the shown minute list checks again over HTTP.
    void recheckMeetingMinuteListIfShown() override;
};

/// Sets featureSocketTargetProvider to the session's target.
[[nodiscard]] Override sessionFeatureSocketTargetOverride();
/// Sets companyRoleWriterProvider to the current company's holder, so that a
/// refetched role goes through the one place that stores the company.
[[nodiscard]] Override sessionCompanyRoleWriterOverride();

} // namespace tavrin
