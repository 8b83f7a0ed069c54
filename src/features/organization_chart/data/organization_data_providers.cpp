/*
 * Connects the domain's repository provider to the service: overSessionApi() supplies the API
 * service, the inner factory builds a data source on it, and the repository takes ownership of
 * that.
 */
#include "features/organization_chart/data/organization_data_providers.h"

#include "base_repositories/api/base_api_providers.h"
#include "features/organization_chart/data/organization_remote_datasource.h"
#include "features/organization_chart/domain/organization_providers.h"

namespace tavrin {

Override organizationRepositoryImplOverride(QString baseUrl)
{
    // The URL is captured by value because the factory outlives this call.
    return organizationRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<OrganizationRepository> {
            return overSessionApi<OrganizationRepository>(ref, baseUrl, [](BaseAPIService &api) {
                return std::make_shared<OrganizationRepositoryImpl>(
                    std::make_unique<OrganizationRemoteDatasource>(api));
            });
        });
}

} // namespace tavrin
