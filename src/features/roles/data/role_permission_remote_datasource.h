#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/roles/domain/role_permission_repository.h"

namespace tavrin {

/// The service's role and permission routes, one call each. Every call
/// completes with a Result whose failure carries the text to show.
class RolePermissionRemoteDatasource final : public BaseAPIRepo {
public:
    using BaseAPIRepo::BaseAPIRepo;

    [[nodiscard]] QCoro::Task<Result<std::optional<RoleDetail>>> getCurrentRole();
    [[nodiscard]] QCoro::Task<Result<PermissionCatalogue>> getPermissionGroups();
    [[nodiscard]] QCoro::Task<Result<QList<RoleListItem>>> getRoleList(RoleListQuery query);
    [[nodiscard]] QCoro::Task<Result<QList<RoleOption>>> getRoleOptions();
    [[nodiscard]] QCoro::Task<Result<RolePermissionResponse>> storeRole(RoleStoreRequest request);
    [[nodiscard]] QCoro::Task<Result<RolePermissionResponse>> updateRole(QString roleId,
                                                                         RoleUpdateRequest request);
    [[nodiscard]] QCoro::Task<Result<RoleDetail>> getRoleDetail(std::optional<QString> companyId,
                                                                QString roleId);
    [[nodiscard]] QCoro::Task<Result<QList<SystemRoleType>>> getSystemRoleList();
};

} // namespace tavrin
