#pragma once

#include "core/state/override.h"

#include <QString>
#include <vector>

namespace tavrin {

/// The service-backed repository on `baseUrl` (DEFAULT_URL) with the app
/// database and the session's preferences.
[[nodiscard]] Override meetingMinuteRepositoryImplOverride(QString baseUrl);
/// The own key note's routes on `baseUrl`.
[[nodiscard]] Override meetingNoteRepositoryImplOverride(QString baseUrl);
/// The recordings' local drafts over the app database.
[[nodiscard]] Override transcriptDraftRepositoryImplOverride();
/// The recorder's draft writes through the same store.
[[nodiscard]] Override transcriptDraftJournalImplOverride();
/// The list's check request through the socket coordinator, and the
/// coordinator's port: the list's cursor and its HTTP recheck.
[[nodiscard]] std::vector<Override> meetingMinuteCheckOverrides();

} // namespace tavrin
