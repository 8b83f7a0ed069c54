/*
 * Stores transcript drafts through the database's drafts DAO and turns its rows into domain
 * values. Each method awaits one or more DAO calls and logs a failure instead of passing the error
 * on: two methods return nothing, the others answer with false or an empty optional.
 * latestRestorable() is the one read, and it may also write, because it takes over a draft that
 * has no user yet.
 */
#include "features/meeting_minutes/data/transcript_draft_repository_impl.h"

#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/transcript_drafts_dao.h"
#include "core/logging/dev_log.h"
#include "core/time/clock.h"
#include "features/meeting_minutes/data/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kDraftStoreLogName = u"TranscriptDraftLocalDataSource";

} // namespace

TranscriptDraftRepositoryImpl::TranscriptDraftRepositoryImpl(AppDatabase &database, Clock &clock,
                                                             OwnerSource owner)
    : m_database(database)
    , m_clock(clock)
    , m_owner(std::move(owner))
{
}

// The clock's present time goes with the text. A failure ends in the log alone, so the caller
// cannot tell it from success.
QCoro::Task<> TranscriptDraftRepositoryImpl::updateTranscript(QString draftId, QString transcript)
{
    auto writing = m_database.transcriptDraftsDao().updateTranscript(draftId, std::move(transcript),
                                                                     m_clock.now());
    const Result<int> written = co_await std::move(writing);
    if (written.failure())
        devWarn(lcMeetingMinuteData(), kDraftStoreLogName,
                u"updateTranscript failed for "_s + draftId);
}

QCoro::Task<> TranscriptDraftRepositoryImpl::deleteById(QString draftId)
{
    auto deleting = m_database.transcriptDraftsDao().deleteById(draftId);
    const Result<int> deleted = co_await std::move(deleting);
    if (deleted.failure())
        devWarn(lcMeetingMinuteData(), kDraftStoreLogName, u"deleteById failed for "_s + draftId);
}

QCoro::Task<std::optional<TranscriptDraft>> TranscriptDraftRepositoryImpl::latestRestorable()
{
    // The owner is asked for on each call, so a change of session counts at once. With no source
    // or no owner the answer is no draft, and the database is not read.
    const std::optional<TranscriptDraftOwner> owner = m_owner ? m_owner() : std::nullopt;
    if (!owner)
        co_return std::nullopt;
    // The adopt call after the co_await goes through this local reference instead of a member.
    AppDatabase &database = m_database;
    auto reading = database.transcriptDraftsDao().latestRestorable(
        TranscriptDraftOwnerScope{owner->userId, owner->adoptsUnowned});
    const Result<std::optional<TranscriptDraftRow>> row = co_await std::move(reading);
    if (row.failure()) {
        devWarn(lcMeetingMinuteData(), kDraftStoreLogName, u"latestRestorable failed"_s);
        co_return std::nullopt;
    }
    // The read can succeed and still find no row. Below, the first star follows the result's
    // pointer and the second opens the optional.
    if (!row.data()->has_value())
        co_return std::nullopt;
    const TranscriptDraftRow draft = **row.data();
    // A row without a user is claimed for the current owner. A failed claim is logged, and the
    // draft is returned all the same.
    if (!draft.userId) {
        auto adopting = database.transcriptDraftsDao().adoptUnowned(draft.id, owner->userId);
        if ((co_await std::move(adopting)).isFailure())
            devWarn(lcMeetingMinuteData(), kDraftStoreLogName, u"adopt failed for "_s + draft.id);
        else
            devLog(lcMeetingMinuteData(), kDraftStoreLogName,
                   u"adopted an unowned draft "_s + draft.id);
    }
    co_return TranscriptDraft{draft.id,         draft.eventId,          draft.meetingMinuteId,
                              draft.transcript, draft.recordingSeconds, draft.audioPath};
}

QCoro::Task<bool> TranscriptDraftRepositoryImpl::create(TranscriptDraft draft, QString userId)
{
    // One clock reading fills both time fields, so they are equal in a new row. A false result
    // makes LiveRecordingNotifier::start() give up before it opens the microphone.
    const Instant now = m_clock.now();
    const QString id = draft.id;
    auto inserting = m_database.transcriptDraftsDao().insert(TranscriptDraftsCompanion{
        draft.id, draft.eventId, draft.meetingMinuteId, draft.transcript, draft.recordingSeconds,
        draft.audioPath, now, now, std::move(userId)});
    const VoidResult inserted = co_await std::move(inserting);
    if (inserted.isFailure()) {
        devWarn(lcMeetingMinuteData(), kDraftStoreLogName, u"create failed for "_s + id);
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> TranscriptDraftRepositoryImpl::updateRecording(QString draftId, qint64 seconds,
                                                                 QString transcript)
{
    auto writing = m_database.transcriptDraftsDao().updateRecording(
        draftId, seconds, std::move(transcript), m_clock.now());
    const Result<int> written = co_await std::move(writing);
    if (written.isFailure()) {
        devWarn(lcMeetingMinuteData(), kDraftStoreLogName,
                u"updateRecording failed for "_s + draftId);
        co_return false;
    }
    // The statement can succeed and match no row, for example after the draft was deleted: 0
    // changed rows give false, 1 gives true.
    co_return *written.data() > 0;
}

} // namespace tavrin
