#pragma once

#include "core/types/result.h"

#include <QString>

#include <optional>

namespace tavrin {

/// The last device identifier, kept under "device_id" in the preferences store.
class DeviceLocalDataSource {
public:
    static inline const QString kDeviceIdKey = QStringLiteral("device_id");

    DeviceLocalDataSource() = default;
    DeviceLocalDataSource(const DeviceLocalDataSource &) = delete;
    DeviceLocalDataSource &operator=(const DeviceLocalDataSource &) = delete;
    virtual ~DeviceLocalDataSource();

    /// The stored identifier; an empty value counts as absent.
    [[nodiscard]] virtual Result<std::optional<QString>> readDeviceId() = 0;
    [[nodiscard]] virtual VoidResult writeDeviceId(const QString &deviceId) = 0;
};

} // namespace tavrin
