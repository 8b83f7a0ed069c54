#pragma once

#include "core/device/device_repository.h"
#include "core/types/result.h"

#include <QString>

#include <memory>

namespace tavrin {

/// The process-wide device repository for code outside the session container
/// (the HTTP client's header step).
class DeviceBootstrap final {
public:
    DeviceBootstrap() = delete;

    /// Builds the repository once, over the preferences INI file and this
    /// platform's identity; later calls do nothing.
    static void initialize(const QString &preferencesIniPath);
    /// The same with a given repository (first call wins).
    static void initialize(std::shared_ptr<DeviceRepository> repository);

    /// The repository, or a failure before initialize().
    [[nodiscard]] static Result<std::shared_ptr<DeviceRepository>> instance();
};

} // namespace tavrin
