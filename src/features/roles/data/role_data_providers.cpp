/*
 * Binds the domain's role repository provider to the implementation that talks to the service.
 * When the provider builds, overSessionApi supplies the API for the base URL, and the repository
 * takes ownership of the data source made over it.
 */
#include "features/roles/data/role_data_providers.h"

#include "base_repositories/api/base_api_providers.h"
#include "features/roles/data/role_permission_repository_impl.h"
#include "features/roles/domain/role_providers.h"

namespace tavrin {

Override rolePermissionRepositoryImplOverride(QString baseUrl)
{
    return rolePermissionRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<RolePermissionRepository> {
            return overSessionApi<RolePermissionRepository>(ref, baseUrl, [](BaseAPIService &api) {
                return std::make_shared<RolePermissionRepositoryImpl>(
                    std::make_unique<RolePermissionRemoteDatasource>(api));
            });
        });
}

} // namespace tavrin
