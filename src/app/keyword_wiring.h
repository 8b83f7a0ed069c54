#pragma once

#include "core/state/override.h"

#include <QString>

#include <vector>

namespace tavrin {

class AreaRegistry;

/// The AI keyword and translation area's rows: its cache cleaner (the cached
/// keywords and their sync cursors).
void addKeywordRows(AreaRegistry &rows);
/// Its session overrides on `baseUrl` (DEFAULT_URL): the keyword and
/// translation repositories, and the conversation page's translations.
[[nodiscard]] std::vector<Override> keywordOverrides(QString baseUrl);

} // namespace tavrin
