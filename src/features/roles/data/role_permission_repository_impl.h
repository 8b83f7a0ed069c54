#pragma once

#include "features/roles/data/role_permission_remote_datasource.h"
#include "features/roles/domain/role_permission_repository.h"

#include <memory>

namespace tavrin {

/// The role repository over one remote data source. Results pass through; an
/// exception on the way is logged under the operation's text and answered
/// with the handler's text.
class RolePermissionRepositoryImpl final : public RolePermissionRepository {
public:
    explicit RolePermissionRepositoryImpl(std::unique_ptr<RolePermissionRemoteDatasource> remote);
    ~RolePermissionRepositoryImpl() override;

    QCoro::Task<Result<std::optional<RoleDetail>>> getCurrentRole() override;
    QCoro::Task<Result<PermissionCatalogue>> getPermissionGroups() override;
    QCoro::Task<Result<QList<RoleListItem>>> getRoleList(RoleListQuery query) override;
    QCoro::Task<Result<QList<RoleOption>>> getRoleOptions() override;
    QCoro::Task<Result<RolePermissionResponse>> storeRole(RoleStoreRequest request) override;
    QCoro::Task<Result<RolePermissionResponse>> updateRole(QString roleId,
                                                           RoleUpdateRequest request) override;
    QCoro::Task<Result<RoleDetail>> getRoleDetail(std::optional<QString> companyId,
                                                  QString roleId) override;
    QCoro::Task<Result<QList<SystemRoleType>>> getSystemRoleList() override;

private:
    std::unique_ptr<RolePermissionRemoteDatasource> m_remote;
};

} // namespace tavrin
