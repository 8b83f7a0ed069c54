#pragma once

namespace tavrin {

class AreaRegistry;

/// The AI keyword administration's row: the settings hub's "ai_mention"
/// category, whose page lists, searches, creates and edits the keywords.
void addAiMentionAdminRows(AreaRegistry &rows);

} // namespace tavrin
