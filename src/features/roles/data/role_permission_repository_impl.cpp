/*
 * Puts a last exception barrier between the remote data source and the users of the role
 * repository. Each method starts the matching data source call and hands its task to
 * guardedRoleCall, which awaits it. Successes and ordinary failures come back unchanged, and only
 * a thrown std::exception is logged and replaced by a Failure. The methods are not coroutines
 * themselves; they just return the guard's task.
 */
#include "features/roles/data/role_permission_repository_impl.h"

#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "features/roles/data/logging.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The data source answers every fault as a Result; what still escapes is a
// fault of this program, logged once and answered with the generic text.
template <class T>
QCoro::Task<Result<T>> guardedRoleCall(QCoro::Task<Result<T>> call, QString logText)
{
    // An exception thrown inside the call is kept in its task and rethrown by co_await, so the
    // await has to be inside the try. Exceptions not derived from std::exception still reach the
    // caller.
    try {
        co_return co_await std::move(call);
    } catch (const std::exception &e) {
        // The operation's text and the exception's message go to the log only; the caller gets the
        // generic text.
        devLog(lcRoleRepo(), u"RolePermissionRepository"_s,
               logText + u": "_s + QString::fromUtf8(e.what()));
        co_return Failure{ExceptionHandler::handleException(Failure{})};
    }
}

} // namespace

// `remote` must not be null, as every method dereferences it unchecked.
RolePermissionRepositoryImpl::RolePermissionRepositoryImpl(
    std::unique_ptr<RolePermissionRemoteDatasource> remote)
    : m_remote(std::move(remote))
{
}

RolePermissionRepositoryImpl::~RolePermissionRepositoryImpl() = default;

QCoro::Task<Result<std::optional<RoleDetail>>> RolePermissionRepositoryImpl::getCurrentRole()
{
    return guardedRoleCall(m_remote->getCurrentRole(), u"Failed to get current role"_s);
}

QCoro::Task<Result<PermissionCatalogue>> RolePermissionRepositoryImpl::getPermissionGroups()
{
    return guardedRoleCall(m_remote->getPermissionGroups(), u"Failed to get permission groups"_s);
}

QCoro::Task<Result<QList<RoleListItem>>>
RolePermissionRepositoryImpl::getRoleList(RoleListQuery query)
{
    return guardedRoleCall(m_remote->getRoleList(std::move(query)), u"Failed to get role list"_s);
}

QCoro::Task<Result<QList<RoleOption>>> RolePermissionRepositoryImpl::getRoleOptions()
{
    return guardedRoleCall(m_remote->getRoleOptions(), u"Failed to get role options"_s);
}

QCoro::Task<Result<RolePermissionResponse>>
RolePermissionRepositoryImpl::storeRole(RoleStoreRequest request)
{
    return guardedRoleCall(m_remote->storeRole(std::move(request)), u"Failed to store role"_s);
}

QCoro::Task<Result<RolePermissionResponse>>
RolePermissionRepositoryImpl::updateRole(QString roleId, RoleUpdateRequest request)
{
    // Both arguments are moved on, since this method has no further use for them.
    return guardedRoleCall(m_remote->updateRole(std::move(roleId), std::move(request)),
                           u"Failed to update role"_s);
}

QCoro::Task<Result<RoleDetail>>
RolePermissionRepositoryImpl::getRoleDetail(std::optional<QString> companyId, QString roleId)
{
    return guardedRoleCall(m_remote->getRoleDetail(std::move(companyId), std::move(roleId)),
                           u"Failed to get role detail"_s);
}

QCoro::Task<Result<QList<SystemRoleType>>> RolePermissionRepositoryImpl::getSystemRoleList()
{
    return guardedRoleCall(m_remote->getSystemRoleList(), u"Failed to get system role list"_s);
}

} // namespace tavrin
