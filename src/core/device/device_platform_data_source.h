#pragma once

#include "core/device/udid_source.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tavrin {

/// The platform's device information: the identity and the computer name.
class DevicePlatformDataSource final {
public:
    DevicePlatformDataSource(std::shared_ptr<UdidSource> udid,
                             std::function<QString()> computerName = {},
                             std::function<QString()> uuidGenerator = {});
    ~DevicePlatformDataSource();
    DevicePlatformDataSource(const DevicePlatformDataSource &) = delete;
    DevicePlatformDataSource &operator=(const DevicePlatformDataSource &) = delete;

    /// Fails when the source fails or answers nothing.
    [[nodiscard]] QCoro::Task<Result<QString>> readUdid();
    /// Fails when the computer name cannot be read.
    [[nodiscard]] Result<QString> readDeviceName();
    /// A random UUID version 4 in its 36-character form.
    [[nodiscard]] QString newUuid();

private:
    std::shared_ptr<UdidSource> m_udid;
    std::function<QString()> m_computerName;
    std::function<QString()> m_uuidGenerator;
};

} // namespace tavrin
