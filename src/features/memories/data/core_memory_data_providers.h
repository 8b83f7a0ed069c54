#pragma once

#include "core/state/override.h"

#include <QString>
#include <vector>

namespace tavrin {

/// The service-backed repository on `baseUrl` (DEFAULT_URL) with the app
/// database and the session's preferences.
[[nodiscard]] Override coreMemoryRepositoryImplOverride(QString baseUrl);
/// The lists' check request through the socket coordinator, and the
/// coordinator's port: the lists' cursors and their HTTP recheck.
[[nodiscard]] std::vector<Override> coreMemoryCheckOverrides();

} // namespace tavrin
