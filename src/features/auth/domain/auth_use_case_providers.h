#pragma once

#include "core/state/provider.h"
#include "features/auth/domain/auth_repository.h"
#include "features/auth/domain/end_session_use_case.h"

#include <memory>

namespace tavrin {

/// The service's sign-in requests. The session container overrides it with the
/// service-backed repository (features/auth/data); left unset, every request
/// fails with "unexpected_error" and a warning names this provider.
extern const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;
extern const Provider<std::shared_ptr<EndSessionUseCase>> endSessionUseCaseProvider;
extern const Provider<std::shared_ptr<ForcedLogoutUseCase>> forcedLogoutUseCaseProvider;

} // namespace tavrin
