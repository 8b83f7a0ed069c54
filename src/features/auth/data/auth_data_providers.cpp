#include "features/auth/data/auth_data_providers.h"

#include "base_repositories/api/base_api_providers.h"
#include "core/device/device_bootstrap.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/domain/session_environment.h"

namespace tavrin {

const Provider<std::shared_ptr<DeviceRepository>> authDeviceRepositoryProvider{
    [](Ref &) -> std::shared_ptr<DeviceRepository> {
        Result<std::shared_ptr<DeviceRepository>> device = DeviceBootstrap::instance();
        return device.isSuccess() ? device.takeData() : nullptr;
    }};

Override authRepositoryImplOverride()
{
    return authRepositoryProvider.overrideWith([](Ref &ref) -> std::shared_ptr<AuthRepository> {
        return overSessionApi<AuthRepository>(
            ref, ref.watch(authBaseUrlProvider), [&ref](BaseAPIService &api) {
                return std::make_shared<AuthRepositoryImpl>(
                    api, ref.watch(authDeviceRepositoryProvider), *ref.watch(sessionPrefsProvider),
                    ref.clock());
            });
    });
}

} // namespace tavrin
