#pragma once

#include "core/state/override.h"

#include <QString>

namespace tavrin {

/// Makes rolePermissionRepositoryProvider (declared in the domain) answer the
/// service-backed repository on `baseUrl` (DEFAULT_URL of the configuration).
[[nodiscard]] Override rolePermissionRepositoryImplOverride(QString baseUrl);

} // namespace tavrin
