#pragma once

#include "core/state/override.h"

#include <QString>

namespace tavrin {

/// Makes notificationRepositoryProvider (declared in the domain) answer the
/// service-backed repository on `baseUrl` (DEFAULT_URL of the configuration).
[[nodiscard]] Override notificationRepositoryImplOverride(QString baseUrl);

} // namespace tavrin
