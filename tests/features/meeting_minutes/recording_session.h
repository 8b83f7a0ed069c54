#pragma once

#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/app_database_provider.h"
#include "core/prefs/session_token_source.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_environment.h"
#include "features/meeting_minutes/data/meeting_minute_data_providers.h"
#include "features/meeting_minutes/domain/transcript_draft_restore_notifier.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <vector>

namespace tavrin::test {

/// A session container's overrides for recording in a process of its own:
/// `prefs` and `database`, the drafts' store and journal as the program has
/// them, and the recordings folder under `dataFolder`. The recorder's
/// capture stays the program's unless the caller adds its own.
inline std::vector<Override> recordingSessionOverrides(SharedPrefUtils &prefs,
                                                       AppDatabase &database, QString dataFolder)
{
    return {
        sessionPrefsProvider.overrideWithValue(&prefs),
        sessionTokenSourceProvider.overrideWithValue(std::make_shared<SessionTokenSource>(prefs)),
        appDatabaseProvider.overrideWithValue(&database),
        transcriptDraftRepositoryImplOverride(),
        transcriptDraftJournalImplOverride(),
        liveRecordingDirectoryProvider.overrideWithValue(
            LiveRecordingDirectory([dataFolder]() -> QCoro::Task<QString> {
                co_return makeLiveRecordingDirectory(dataFolder);
            }))};
}

} // namespace tavrin::test
