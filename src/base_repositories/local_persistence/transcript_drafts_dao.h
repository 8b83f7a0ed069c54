#pragma once

#include "base_repositories/local_persistence/dao_support.h"
#include "core/time/instant.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

class AppDatabase;

struct TranscriptDraftRow {
    QString id;
    QString eventId;
    QString meetingMinuteId;
    QString transcript;
    qint64 recordingSeconds = 0;
    QString audioPath;
    Instant createdAt;
    Instant updatedAt;
    /// The user who recorded it; none for rows written before drafts carried one.
    std::optional<QString> userId;

    bool operator==(const TranscriptDraftRow &) const = default;
};

struct TranscriptDraftsCompanion {
    std::optional<QString> id;
    std::optional<QString> eventId;
    std::optional<QString> meetingMinuteId;
    std::optional<QString> transcript;
    std::optional<qint64> recordingSeconds;
    std::optional<QString> audioPath;
    std::optional<Instant> createdAt;
    std::optional<Instant> updatedAt;
    std::optional<QString> userId;

    bool operator==(const TranscriptDraftsCompanion &) const = default;
    [[nodiscard]] SqlColumnValues columns() const;
    [[nodiscard]] std::optional<Failure> validateInsert() const;
};

/// Whose drafts a read may return: the signed-in user's, and with
/// `withUnowned` also those written before drafts carried their user.
struct TranscriptDraftOwnerScope {
    QString userId;
    bool withUnowned = false;
};

/// Transcripts that have not reached the service yet.
class TranscriptDraftsDao final {
public:
    explicit TranscriptDraftsDao(AppDatabase &db)
        : m_db(db)
    {
    }

    /// Inserts a row (every column but the user is required); durable once
    /// the task succeeds.
    [[nodiscard]] QCoro::Task<VoidResult> insert(TranscriptDraftsCompanion row);
    [[nodiscard]] QCoro::Task<Result<int>> deleteById(QString id);
    /// Writes the transcript and updated_at only; an unknown id changes nothing.
    [[nodiscard]] QCoro::Task<Result<int>> updateTranscript(QString id, QString transcript,
                                                            Instant updatedAt);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();
    /// Writes the recording's length, transcript and updated_at of one row.
    [[nodiscard]] QCoro::Task<Result<int>> updateRecording(QString id, qint64 recordingSeconds,
                                                           QString transcript, Instant updatedAt);
    /// Gives a row without a user to `userId`; a row with one is left.
    [[nodiscard]] QCoro::Task<Result<int>> adoptUnowned(QString id, QString userId);
    /// The newest draft of the scope with a transcript or an audio file.
    [[nodiscard]] QCoro::Task<Result<std::optional<TranscriptDraftRow>>>
    latestRestorable(TranscriptDraftOwnerScope scope);

private:
    AppDatabase &m_db;
};

} // namespace tavrin
