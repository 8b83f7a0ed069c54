/*
 * Binds the two company repository interfaces to their service-backed implementations. Both
 * overrides capture the base URL by value, because the factory runs later, when the provider is
 * built, and both hand overSessionApi() a builder for the data source.
 */
#include "features/company/data/company_data_providers.h"

#include "base_repositories/api/base_api_providers.h"
#include "core/time/random_source.h"
#include "features/company/data/company_remote_data_source.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/company_settings.h"

namespace tavrin {

Override companyRepositoryImplOverride(QString baseUrl)
{
    return companyRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<CompanyRepository> {
            // The clock and random source serve the repeated attempts of updateCompany(); the
            // settings source sends single requests and takes neither.
            return overSessionApi<CompanyRepository>(ref, baseUrl, [&ref](BaseAPIService &api) {
                return std::make_shared<CompanyRemoteDataSource>(api, ref.clock(), systemRandom());
            });
        });
}

Override companySettingRepositoryImplOverride(QString baseUrl)
{
    return companySettingRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<CompanySettingRepository> {
            return overSessionApi<CompanySettingRepository>(ref, baseUrl, [](BaseAPIService &api) {
                return std::make_shared<CompanySettingRemoteDataSource>(api);
            });
        });
}

} // namespace tavrin
