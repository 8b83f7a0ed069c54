#pragma once

#include "core/state/override.h"

#include <QString>

#include <vector>

namespace tavrin {

class AreaRegistry;

/// The company-memory area's rows: the owner's shortcut in the sidebar, its
/// router on the user's channel (the lists' check answers and the forced-read
/// trigger), its check coordinator, the forced-read observer and its cached
/// memories' cleaner.
void addMemoryRows(AreaRegistry &rows);

/// The memory lists' repository on `baseUrl` (DEFAULT_URL) and their check.
[[nodiscard]] std::vector<Override> memoryOverrides(QString baseUrl);

} // namespace tavrin
