/*
 * Keeps one device repository for the whole process in a function-local static, which initialize()
 * fills and instance() reads. The first repository stored wins, and nothing here replaces or
 * clears it later.
 */
#include "core/device/device_bootstrap.h"

#include "core/device/device_repository_impl.h"
#include "core/device/linux_machine_udid.h"
#include "core/device/settings_device_local_data_source.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Returned by reference so that initialize() can assign through it.
std::shared_ptr<DeviceRepository> &processRepository()
{
    static std::shared_ptr<DeviceRepository> repository;
    return repository;
}

} // namespace

void DeviceBootstrap::initialize(const QString &preferencesIniPath)
{
    // Tested before anything is built, so a repeat call creates no data sources.
    if (processRepository())
        return;
    initialize(std::make_shared<DeviceRepositoryImpl>(
        std::make_shared<SettingsDeviceLocalDataSource>(preferencesIniPath),
        std::make_shared<DevicePlatformDataSource>(std::make_shared<LinuxMachineUdid>())));
}

void DeviceBootstrap::initialize(std::shared_ptr<DeviceRepository> repository)
{
    // A null argument leaves the slot empty, so a later call can still fill it.
    if (!processRepository())
        processRepository() = std::move(repository);
}

Result<std::shared_ptr<DeviceRepository>> DeviceBootstrap::instance()
{
    if (const auto &repository = processRepository())
        return Success{repository};
    return Failure{u"DeviceBootstrap.initialize() must be called before instance access."_s,
                   nullptr};
}

} // namespace tavrin
