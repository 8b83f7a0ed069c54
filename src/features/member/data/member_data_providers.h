#pragma once

#include "core/state/override.h"

#include <QString>

namespace tavrin {

/// Makes memberRepositoryProvider (declared in the domain) answer the
/// service-backed repository on `baseUrl` (DEFAULT_URL of the configuration).
[[nodiscard]] Override memberRepositoryImplOverride(QString baseUrl);
/// The member actions' service on `baseUrl`.
[[nodiscard]] Override memberServiceImplOverride(QString baseUrl);
/// The profile card service on `baseUrl`.
[[nodiscard]] Override profileCardServiceImplOverride(QString baseUrl);

} // namespace tavrin
