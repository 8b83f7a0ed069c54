/*
 * Links the socket's permission notices to the role providers. One method fetches the current role
 * again and packs it into a SocketRole together with its full JSON; the other rebuilds the role
 * from that JSON alone and hands it to the company role writer.
 */
#include "features/roles/domain/role_socket_target.h"

#include "core/state/provider_container.h"
#include "core/types/api_message_exception.h"
#include "features/roles/domain/role_providers.h"

namespace tavrin {

RoleSocketTarget::RoleSocketTarget(ProviderContainer &container)
    : m_container(container)
{
}

QCoro::Task<std::optional<SocketRole>> RoleSocketTarget::refetchCurrentRole()
{
    // The container owns this target: both live as long as the session.
    ProviderContainer &container = m_container;
    // Must come before asking for the future, which could otherwise settle with the role already
    // held.
    container.invalidate(currentRoleProvider);
    auto settled = container.future(currentRoleProvider);
    Result<std::optional<RoleDetail>> answer = co_await std::move(settled);
    if (const Failure *failure = answer.failure())
        throw ApiMessageException(failure->message);
    const std::optional<RoleDetail> &role = *answer.data();
    if (!role)
        co_return std::nullopt;
    co_return SocketRole{role->slug, role->systemType.value_or(QString()), role->toJson()};
}

void RoleSocketTarget::updateCurrentCompanyRole(const SocketRole &role)
{
    const std::optional<RoleDetail> detail = RoleDetail::fromJson(role.detail);
    // A detail that cannot be read as a role leaves the company's stored role untouched.
    if (!detail)
        return;
    m_container.read(companyRoleWriterProvider)->updateCurrentCompanyRole(detail->toStoredRole());
}

Override roleSocketTargetOverride()
{
    return featureSocketTargetProvider.overrideWith(
        [](Ref &ref) -> std::shared_ptr<FeatureSocketTarget> {
            return std::make_shared<RoleSocketTarget>(ref.container());
        });
}

} // namespace tavrin
