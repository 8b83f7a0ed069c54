#pragma once

#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

namespace tavrin {

/// The platform this build reports; the desktop build only ever says `desktop`.
enum class DevicePlatform : quint8 { desktop };

struct DeviceInfo {
    QString deviceId;
    DevicePlatform platform = DevicePlatform::desktop;
    QString device; ///< the device name
    bool operator==(const DeviceInfo &) const = default;
};

/// The installation's identity as the service knows it.
class DeviceRepository {
public:
    DeviceRepository() = default;
    DeviceRepository(const DeviceRepository &) = delete;
    DeviceRepository &operator=(const DeviceRepository &) = delete;
    virtual ~DeviceRepository();

    /// Stable across restarts; concurrent callers share one resolution and,
    /// once known, the answer comes from memory. Fails only when the stored
    /// value cannot be written during the fallback (the next call tries again).
    [[nodiscard]] virtual QCoro::Task<Result<QString>> getDeviceId() = 0;
    /// The computer name, or "Unknown Device".
    [[nodiscard]] virtual QString getDeviceName() = 0;
    [[nodiscard]] virtual DevicePlatform getPlatform() const = 0;
    [[nodiscard]] virtual QCoro::Task<Result<DeviceInfo>> getDeviceInfo() = 0;
};

/// "desktop"
[[nodiscard]] QString devicePlatformName(DevicePlatform platform);

} // namespace tavrin
