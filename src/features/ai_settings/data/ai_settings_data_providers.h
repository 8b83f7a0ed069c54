#pragma once

#include "core/state/override.h"

#include <QString>

#include <vector>

namespace tavrin {

/// The AI settings' service clients on `baseUrl` (DEFAULT_URL), each over the
/// session's shared client of that URL.
[[nodiscard]] std::vector<Override> aiSettingsDataOverrides(QString baseUrl);

} // namespace tavrin
