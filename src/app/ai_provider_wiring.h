#pragma once

#include "core/state/override.h"

#include <QString>

#include <vector>

namespace tavrin {

class AreaRegistry;

/// The AI provider settings' rows: the hub's pages of the provider keys, the
/// voice providers and the AI usage policy.
void addAiProviderRows(AreaRegistry &rows);

/// The AI settings' service clients on `baseUrl` (DEFAULT_URL).
[[nodiscard]] std::vector<Override> aiProviderOverrides(QString baseUrl);

} // namespace tavrin
