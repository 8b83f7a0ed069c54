/*
 * Keeps one client per base URL; the dispose callback holds its own pointer, so the client still
 * exists when it is closed.
 */
#include "base_repositories/api/base_api_providers.h"

namespace tavrin {

const Provider<std::shared_ptr<BaseAPIService>>::family<QString> sessionApiProvider{
    [](Ref &ref, const QString &baseUrl) {
        std::shared_ptr<BaseAPIService> api = BaseAPIService::withSharedEnvironment(baseUrl);
        ref.onDispose([api] { api->close(); });
        return api;
    },
    {.name = "sessionApiProvider"}};

} // namespace tavrin
