/*
 * Carries events pushed by the service into the session's provider container: an event is handed
 * to a notifier, or a provider is invalidated so that its data is fetched again. The two overrides
 * at the end place the target and the role writer behind the providers that the features read.
 * Both objects keep only a reference to the container of the Ref that creates them, so neither may
 * be used after that container is gone.
 */
#include "app/session_socket_target.h"

#include "core/socket/routing/list_check_coordinator.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/calendar/domain/google_calendar_notifier.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/current_company_notifier.h"
#include "features/meeting_minutes/data/meeting_minute_socket_check.h"
#include "features/memories/domain/core_memory_providers.h"
#include "features/profile/domain/profile_providers.h"
#include "features/roles/domain/role_providers.h"

#include <stdexcept>

namespace tavrin {

namespace {

// Looks the notifier up on each call instead of keeping it, so a role goes to the one the
// container holds at that time.
class HolderRoleWriter final : public CompanyRoleWriter {
public:
    explicit HolderRoleWriter(ProviderContainer &container)
        : m_container(container)
    {
    }
    void updateCurrentCompanyRole(Role role) override
    {
        m_container.read(currentCompanyNotifierProvider)->updateCurrentCompanyRole(std::move(role));
    }

private:
    ProviderContainer &m_container;
};

} // namespace

SessionFeatureSocketTarget::SessionFeatureSocketTarget(ProviderContainer &container)
    : RoleSocketTarget(container)
{
}

void SessionFeatureSocketTarget::onNewCompanyReceived(const QJsonObject &json)
{
    std::optional<Company> company = Company::fromJson(json);
    // Thrown before the session or the company list is touched, so an unreadable push changes
    // nothing.
    if (!company)
        throw std::runtime_error("the company's role cannot be read");
    container().read(sessionProvider.notifier()).onNewCompanyReceived(std::move(*company));
    container().invalidate(companyListProvider);
}

void SessionFeatureSocketTarget::invalidateProfile()
{
    container().invalidate(fetchProfileProvider);
}

void SessionFeatureSocketTarget::invalidateGoogleCalendar()
{
    // When no calendar state has been created there is nothing stale to drop.
    if (container().exists(googleCalendarProvider))
        container().invalidate(googleCalendarProvider);
}

// The task ends when the load does, so a caller can await the refreshed queue.
QCoro::Task<> SessionFeatureSocketTarget::reloadForcedMemories()
{
    auto load = container().read(pendingForcedNotifierProvider.notifier()).loadIfNeeded();
    co_await std::move(load);
}

void SessionFeatureSocketTarget::recheckMeetingMinuteListIfShown()
{
    // The area's port knows its list; the default port does nothing.
    if (const ListCheckPort port = container().read(meetingMinuteCheckPortProvider); port.recheck)
        port.recheck();
}

Override sessionFeatureSocketTargetOverride()
{
    return featureSocketTargetProvider.overrideWith([](Ref &ref) {
        return std::shared_ptr<FeatureSocketTarget>(
            std::make_shared<SessionFeatureSocketTarget>(ref.container()));
    });
}

Override sessionCompanyRoleWriterOverride()
{
    return companyRoleWriterProvider.overrideWith([](Ref &ref) {
        return std::shared_ptr<CompanyRoleWriter>(
            std::make_shared<HolderRoleWriter>(ref.container()));
    });
}

} // namespace tavrin
