/*
 * Joins the service-backed repository to the domain's provider, so that consumers depend on the
 * domain's interface alone.
 */
#include "features/notification/data/notification_data_providers.h"

#include "base_repositories/api/base_api_providers.h"
#include "features/notification/data/notification_remote_datasource.h"
#include "features/notification/domain/notification_providers.h"

namespace tavrin {

Override notificationRepositoryImplOverride(QString baseUrl)
{
    return notificationRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<NotificationRepository> {
            // The service arrives by reference, while the repository owns the data source built on
            // it.
            return overSessionApi<NotificationRepository>(ref, baseUrl, [](BaseAPIService &api) {
                return std::make_shared<NotificationRepositoryImpl>(
                    std::make_unique<NotificationRemoteDataSource>(api));
            });
        });
}

} // namespace tavrin
