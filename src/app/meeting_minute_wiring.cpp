#include "app/meeting_minute_wiring.h"

#include "app/logging.h"
#include "app/root/area_registry.h"
#include "app/session_cleaners.h"
#include "app/unsaved_work.h"
#include "base_repositories/local_persistence/cached_meeting_minutes_dao.h"
#include "base_repositories/local_persistence/transcript_drafts_dao.h"
#include "core/logging/dev_log.h"
#include "features/meeting_minutes/data/meeting_minute_socket_check.h"
#include "features/meeting_minutes/data/meeting_minute_socket_router.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QCoro::Task<bool> restorableTranscriptDraft(AreaStores stores)
{
    if (!stores.database)
        co_return false;
    auto lookingUp = stores.database->transcriptDraftsDao().latestRestorable();
    const auto draft = co_await std::move(lookingUp);
    if (draft.failure()) {
        devWarn(lcAppCleaners(), u"GetUnsavedWorkUseCase", u"latestRestorable failed"_s);
        co_return false;
    }
    co_return draft.data()->has_value();
}

} // namespace

void addMeetingMinuteRows(AreaRegistry &rows)
{
    rows.keepWhileShown(u"meeting_minutes"_s, meetingMinuteSocketCheckProvider);
    rows.addSocketRouter(u"meeting_minutes"_s, meetingMinuteSocketProvider);
    rows.add(stepsCleanerRow(u"meeting_minutes"_s, u"meeting_minute_cache"_s,
                             u"MeetingMinuteCacheCleaner"_s, CleanerStage::serverCache,
                             [](const AreaStores &stores) {
                                 return std::vector<StepsCleaner::Step>{deleteAllRowsOf(
                                     stores.database, &AppDatabase::cachedMeetingMinutesDao)};
                             }));
    rows.add(stepsCleanerRow(u"meeting_minutes"_s, u"transcript_drafts"_s,
                             u"TranscriptDraftCleaner"_s, CleanerStage::localWork,
                             [](const AreaStores &stores) {
                                 return std::vector<StepsCleaner::Step>{deleteAllRowsOf(
                                     stores.database, &AppDatabase::transcriptDraftsDao)};
                             }));
    rows.add(UnsavedWorkRow{u"meeting_minutes"_s, &LogoutUnsavedWork::transcriptDraft,
                            &restorableTranscriptDraft});
}

} // namespace tavrin
