#pragma once

#include "core/state/provider.h"
#include "core/state/required_override.h"
#include "features/auth/domain/auth_repository.h"
#include "features/auth/domain/end_session_use_case.h"

#include <QString>

#include <memory>

namespace tavrin {

class DeviceRepository;

/// DEFAULT_URL of the configuration; set by the program's composition.
inline const Provider<QString> authBaseUrlProvider{
    mustBeOverridden<QString>("authBaseUrlProvider")};
/// The device identity (DeviceBootstrap's repository by default).
extern const Provider<std::shared_ptr<DeviceRepository>> authDeviceRepositoryProvider;
extern const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;
extern const Provider<std::shared_ptr<EndSessionUseCase>> endSessionUseCaseProvider;
extern const Provider<std::shared_ptr<ForcedLogoutUseCase>> forcedLogoutUseCaseProvider;

} // namespace tavrin
