#pragma once

#include "core/state/override.h"

#include <QString>

namespace tavrin {

/// Makes profileRepositoryProvider answer the service-backed repository on
/// `baseUrl` (DEFAULT_URL); the session container lists it among its overrides.
[[nodiscard]] Override profileRepositoryImplOverride(QString baseUrl);

} // namespace tavrin
