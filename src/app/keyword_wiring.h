#pragma once

namespace tavrin {

class AreaRegistry;

/// The keyword area's rows: its cached mentionable keywords.
void addKeywordRows(AreaRegistry &rows);

} // namespace tavrin
