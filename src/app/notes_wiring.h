#pragma once

namespace tavrin {

class AreaRegistry;

/// The notes area's rows: its check coordinator, its router on the user's
/// channel and its cached notes' cleaner. Its tab shows the empty page until
/// the notes page exists.
void addNotesRows(AreaRegistry &rows);

} // namespace tavrin
