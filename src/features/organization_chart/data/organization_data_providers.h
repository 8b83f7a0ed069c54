#pragma once

#include "core/state/override.h"

#include <QString>

namespace tavrin {

/// Makes organizationRepositoryProvider (declared in the domain) answer the
/// service-backed repository on `baseUrl` (DEFAULT_URL of the configuration).
[[nodiscard]] Override organizationRepositoryImplOverride(QString baseUrl);

} // namespace tavrin
