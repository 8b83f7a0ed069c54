#pragma once

namespace tavrin {

class AreaRegistry;

/// The assistant's rows: its cached chat sessions and messages. Its
/// history router has no row yet: nothing takes its events.
void addAssistantRows(AreaRegistry &rows);

} // namespace tavrin
