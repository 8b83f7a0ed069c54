#pragma once

#include "core/device/device_local_data_source.h"

#include <QString>

namespace tavrin {

/// The store as the preferences INI file (QSettings), read and written directly.
class SettingsDeviceLocalDataSource final : public DeviceLocalDataSource {
public:
    explicit SettingsDeviceLocalDataSource(QString iniPath);
    ~SettingsDeviceLocalDataSource() override;

    [[nodiscard]] Result<std::optional<QString>> readDeviceId() override;
    [[nodiscard]] VoidResult writeDeviceId(const QString &deviceId) override;

private:
    QString m_iniPath;
};

} // namespace tavrin
