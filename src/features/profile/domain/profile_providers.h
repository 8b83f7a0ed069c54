#pragma once

#include "core/state/future_provider.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "features/auth/domain/user.h"
#include "features/profile/domain/profile_repository.h"
#include "features/profile/domain/profile_update_notifier.h"

#include <memory>
#include <optional>

namespace tavrin {

/// The service-backed profile repository; set by the program's composition.
extern const Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider;

/// Name changes of the session; kept for the container's life.
extern const NotifierProvider<ProfileUpdateNotifier> profileUpdateProvider;

/// The signed-in user's profile as the service has it; none when the fetch
/// failed (readers fall back to the session's user). Never an error. Read
/// again after a change, a device removal and the service's profile event.
extern const FutureProvider<std::optional<User>> fetchProfileProvider;

/// Read once per session container by the composition: a session restored
/// with its token but without a readable user record (written under another
/// key, or never written) reads the user from the service and stores it
/// again, so that the session carries the user its sign-in made.
extern const Provider<std::shared_ptr<void>> restoredSessionUserProvider;

} // namespace tavrin
