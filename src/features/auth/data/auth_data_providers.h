#pragma once

#include "core/state/override.h"
#include "core/state/provider.h"
#include "core/state/required_override.h"
#include "features/auth/domain/auth_use_case_providers.h"

#include <QString>

#include <memory>

namespace tavrin {

class DeviceRepository;

/// DEFAULT_URL of the configuration; set by the program's composition.
inline const Provider<QString> authBaseUrlProvider{
    mustBeOverridden<QString>("authBaseUrlProvider")};
/// The device identity (DeviceBootstrap's repository by default).
extern const Provider<std::shared_ptr<DeviceRepository>> authDeviceRepositoryProvider;
/// Makes authRepositoryProvider (declared in the domain) answer the
/// service-backed repository on authBaseUrlProvider; the session container
/// lists it among its overrides.
[[nodiscard]] Override authRepositoryImplOverride();

} // namespace tavrin
