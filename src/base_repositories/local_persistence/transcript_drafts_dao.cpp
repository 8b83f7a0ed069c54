/*
 * Builds the SQL for the transcript_drafts table and passes it, with arguments bound by position,
 * to shared helpers that return coroutine tasks. An insert starts from a companion, whose unset
 * optionals mark missing columns, while a read turns a result row into a TranscriptDraftRow.
 * Updates and deletes give the number of rows changed, so an unknown id shows up as 0 and not as a
 * failure.
 */
#include "base_repositories/local_persistence/transcript_drafts_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kTranscriptDraftsDao = u"TranscriptDraftsDao";

TranscriptDraftRow readTranscriptDraft(const SqlRow &row)
{
    // The indexes follow the SELECT list in latestRestorable: 0 is id, 8 is user_id. Reordering
    // one without the other still compiles, since many columns are text. Only user_id is read as
    // optional; a NULL elsewhere marks the row bad.
    return TranscriptDraftRow{row.text(0),    row.text(1),    row.text(2),
                              row.text(3),    row.int64(4),   row.text(5),
                              row.instant(6), row.instant(7), row.optText(8)};
}

} // namespace

SqlColumnValues TranscriptDraftsCompanion::columns() const
{
    SqlColumnValues out;
    out.add("id", id);
    out.add("event_id", eventId);
    out.add("meeting_minute_id", meetingMinuteId);
    out.add("transcript", transcript);
    out.add("recording_seconds", recordingSeconds);
    out.add("audio_path", audioPath);
    out.add("created_at", createdAt);
    out.add("updated_at", updatedAt);
    out.add("user_id", userId);
    return out;
}

std::optional<Failure> TranscriptDraftsCompanion::validateInsert() const
{
    // Tests presence, not content: an empty transcript that was set passes.
    return requireFields(u"transcript_drafts"_s,
                         {{"id", id.has_value()},
                          {"eventId", eventId.has_value()},
                          {"meetingMinuteId", meetingMinuteId.has_value()},
                          {"transcript", transcript.has_value()},
                          {"recordingSeconds", recordingSeconds.has_value()},
                          {"audioPath", audioPath.has_value()},
                          {"createdAt", createdAt.has_value()},
                          {"updatedAt", updatedAt.has_value()}});
}

QCoro::Task<VoidResult> TranscriptDraftsDao::insert(TranscriptDraftsCompanion row)
{
    return upsertCompanions(m_db, u"transcript_drafts"_s, {u"id"_s},
                            std::vector<TranscriptDraftsCompanion>{std::move(row)});
}

QCoro::Task<Result<int>> TranscriptDraftsDao::updateRecording(QString id, qint64 recordingSeconds,
                                                              QString transcript, Instant updatedAt)
{
    return executeChange(
        m_db,
        u"UPDATE transcript_drafts SET recording_seconds = ?, transcript = ?, "
        u"updated_at = ? WHERE id = ?;"_s,
        {sqlValue(recordingSeconds), std::move(transcript), sqlValue(updatedAt), std::move(id)});
}

QCoro::Task<Result<int>> TranscriptDraftsDao::adoptUnowned(QString id, QString userId)
{
    // The ownership test and the write are one statement, so an owner is not overwritten. Adopting
    // the same draft twice changes 1 row, then 0.
    return executeChange(
        m_db, u"UPDATE transcript_drafts SET user_id = ? WHERE id = ? AND user_id IS NULL;"_s,
        {std::move(userId), std::move(id)});
}

QCoro::Task<Result<int>> TranscriptDraftsDao::deleteById(QString id)
{
    return executeChange(m_db, u"DELETE FROM transcript_drafts WHERE id = ?;"_s, {std::move(id)});
}

QCoro::Task<Result<int>> TranscriptDraftsDao::updateTranscript(QString id, QString transcript,
                                                               Instant updatedAt)
{
    return executeChange(
        m_db, u"UPDATE transcript_drafts SET transcript = ?, updated_at = ? WHERE id = ?;"_s,
        {std::move(transcript), sqlValue(updatedAt), std::move(id)});
}

QCoro::Task<Result<int>> TranscriptDraftsDao::deleteAll()
{
    auto removedTask =
        executeChange(m_db, u"DELETE FROM transcript_drafts;"_s, std::vector<SqlValue>());
    auto removed = co_await std::move(removedTask);
    // data() is null on failure, so only a successful delete is logged; the failure still reaches
    // the caller.
    if (const int *count = removed.data())
        daoLog(kTranscriptDraftsDao, u"deleteAll removed=%1"_s.arg(*count));
    co_return removed;
}

QCoro::Task<Result<std::optional<TranscriptDraftRow>>>
TranscriptDraftsDao::latestRestorable(TranscriptDraftOwnerScope scope)
{
    // Without a user nothing is returned, even when withUnowned is true, and no query runs.
    if (scope.userId.isEmpty())
        return readyTask(Result<std::optional<TranscriptDraftRow>>::success(std::nullopt));
    // The second parameter switches the unowned branch: bound as 0, "user_id IS NULL AND 0" is
    // false and only the user's own rows match; bound as 1, rows without a user match too. Times
    // are stored in whole seconds, so for drafts updated within the same second the order is not
    // defined.
    return selectFirst<TranscriptDraftRow>(
        m_db,
        u"SELECT id, event_id, meeting_minute_id, transcript, recording_seconds, audio_path, "
        u"created_at, updated_at, user_id FROM transcript_drafts "
        u"WHERE (transcript <> '' OR audio_path <> '') AND (user_id = ? OR (user_id IS NULL AND "
        u"?)) "
        u"ORDER BY updated_at DESC LIMIT 1;"_s,
        {std::move(scope.userId), sqlValue(qint64(scope.withUnowned ? 1 : 0))},
        readTranscriptDraft);
}

} // namespace tavrin
