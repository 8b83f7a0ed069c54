/*
 * Connects the profile repository's provider to its service-backed implementation. When the
 * provider is built, the session API for the base URL is obtained and joined with the session's
 * preferences, the container's clock and the system's random source.
 */
#include "features/profile/data/profile_data_providers.h"

#include "base_repositories/api/base_api_providers.h"
#include "core/state/ref.h"
#include "core/time/random_source.h"
#include "features/auth/domain/session_environment.h"
#include "features/profile/data/profile_repository_impl.h"
#include "features/profile/domain/profile_providers.h"

namespace tavrin {

Override profileRepositoryImplOverride(QString baseUrl)
{
    // The builder runs after this function has returned, so it keeps its own copy of the URL.
    return profileRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<ProfileRepository> {
            return overSessionApi<ProfileRepository>(ref, baseUrl, [&ref](BaseAPIService &api) {
                return std::make_shared<ProfileRepositoryImpl>(
                    api, *ref.watch(sessionPrefsProvider), ref.clock(), systemRandom());
            });
        });
}

} // namespace tavrin
