/*
 * Carries pushed socket data into the session's state. Each handler parses its JSON first and
 * changes state only afterwards, so unreadable data throws and leaves the session as it was.
 */
#include "app/root/session_socket_target.h"

#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/current_company_notifier.h"

#include <stdexcept>

namespace tavrin {

SessionFeatureSocketTarget::SessionFeatureSocketTarget(ProviderContainer &container)
    : m_container(container)
{
}

void SessionFeatureSocketTarget::onNewCompanyReceived(const QJsonObject &json)
{
    std::optional<Company> company = Company::fromJson(json);
    if (!company)
        throw std::runtime_error("the company's role cannot be read");
    // The session takes the company before the list is invalidated, so whatever reads the list
    // anew finds the company already joined.
    m_container.read(sessionProvider.notifier()).onNewCompanyReceived(std::move(*company));
    m_container.invalidate(companyListProvider);
}

void SessionFeatureSocketTarget::updateCurrentCompanyRole(const SocketRole &role)
{
    std::optional<Role> read = Role::fromJson(role.detail);
    if (!read)
        throw std::runtime_error("the role's permissions cannot be read");
    m_container.read(currentCompanyNotifierProvider)->updateCurrentCompanyRole(std::move(*read));
}

Override sessionFeatureSocketTargetOverride()
{
    // The target stores a reference to the container that creates it, so it must not be used after
    // that container is gone.
    return featureSocketTargetProvider.overrideWith([](Ref &ref) {
        return std::shared_ptr<FeatureSocketTarget>(
            std::make_shared<SessionFeatureSocketTarget>(ref.container()));
    });
}

} // namespace tavrin
