#include "features/meeting_minutes/data/transcript_draft_repository_impl.h"

#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/transcript_drafts_dao.h"
#include "core/logging/dev_log.h"
#include "core/time/clock.h"
#include "features/meeting_minutes/data/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

TranscriptDraftRepositoryImpl::TranscriptDraftRepositoryImpl(AppDatabase &database, Clock &clock)
    : m_database(database)
    , m_clock(clock)
{
}

QCoro::Task<> TranscriptDraftRepositoryImpl::updateTranscript(QString draftId, QString transcript)
{
    auto writing = m_database.transcriptDraftsDao().updateTranscript(draftId, std::move(transcript),
                                                                     m_clock.now());
    const Result<int> written = co_await std::move(writing);
    if (written.failure())
        devWarn(lcMeetingMinuteData(), u"TranscriptDraftLocalDataSource",
                u"updateTranscript failed for "_s + draftId);
}

QCoro::Task<> TranscriptDraftRepositoryImpl::deleteById(QString draftId)
{
    auto deleting = m_database.transcriptDraftsDao().deleteById(draftId);
    const Result<int> deleted = co_await std::move(deleting);
    if (deleted.failure())
        devWarn(lcMeetingMinuteData(), u"TranscriptDraftLocalDataSource",
                u"deleteById failed for "_s + draftId);
}

QCoro::Task<std::optional<TranscriptDraft>> TranscriptDraftRepositoryImpl::latestRestorable()
{
    auto reading = m_database.transcriptDraftsDao().latestRestorable();
    const Result<std::optional<TranscriptDraftRow>> row = co_await std::move(reading);
    if (row.failure()) {
        devWarn(lcMeetingMinuteData(), u"TranscriptDraftLocalDataSource",
                u"latestRestorable failed"_s);
        co_return std::nullopt;
    }
    if (!row.data()->has_value())
        co_return std::nullopt;
    const TranscriptDraftRow &draft = **row.data();
    co_return TranscriptDraft{draft.id,         draft.eventId,          draft.meetingMinuteId,
                              draft.transcript, draft.recordingSeconds, draft.audioPath};
}

} // namespace tavrin
