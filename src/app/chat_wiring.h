#pragma once

namespace tavrin {

class AreaRegistry;

/// The chat's rows: its cached messages and conversations with their sync
/// cursors, the outbox, and the composer's drafts the sign-out asks about.
void addChatRows(AreaRegistry &rows);

} // namespace tavrin
