#pragma once

namespace tavrin {

class AreaRegistry;

/// The collections area's rows: its check coordinator, its router on the
/// user's channel and its cached collections' cleaner.
void addCollectionRows(AreaRegistry &rows);

} // namespace tavrin
