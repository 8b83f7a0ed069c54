#pragma once

#include "core/async/alive_guard.h"
#include "core/device/device_local_data_source.h"
#include "core/device/device_platform_data_source.h"
#include "core/device/device_repository.h"

#include <memory>
#include <optional>
#include <vector>

namespace tavrin {

class WakeOnce;

/// Resolves the identifier from the platform, keeps it in the store, and falls
/// back to the stored value or a fresh UUID when the platform cannot answer.
class DeviceRepositoryImpl final : public DeviceRepository {
public:
    DeviceRepositoryImpl(std::shared_ptr<DeviceLocalDataSource> local,
                         std::shared_ptr<DevicePlatformDataSource> platform);
    ~DeviceRepositoryImpl() override;

    [[nodiscard]] QCoro::Task<Result<QString>> getDeviceId() override;
    [[nodiscard]] QString getDeviceName() override;
    [[nodiscard]] DevicePlatform getPlatform() const override { return DevicePlatform::desktop; }
    [[nodiscard]] QCoro::Task<Result<DeviceInfo>> getDeviceInfo() override;

private:
    struct Waiter {
        std::shared_ptr<WakeOnce> wake;
        std::shared_ptr<std::optional<Result<QString>>> outcome;
    };

    QCoro::Task<Result<QString>> resolveDeviceId();
    Result<QString> fallbackDeviceId();

    std::shared_ptr<DeviceLocalDataSource> m_local;
    std::shared_ptr<DevicePlatformDataSource> m_platform;
    std::optional<QString> m_resolved;
    bool m_resolving = false;
    std::vector<Waiter> m_waiters;
    AliveGuard m_alive;
};

} // namespace tavrin
