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

    bool operator==(const TranscriptDraftsCompanion &) const = default;
    [[nodiscard]] SqlColumnValues columns() const;
    [[nodiscard]] std::optional<Failure> validateInsert() const;
};

/// Transcripts that have not reached the service yet.
class TranscriptDraftsDao final {
public:
    explicit TranscriptDraftsDao(AppDatabase &db)
        : m_db(db)
    {
    }

    [[nodiscard]] QCoro::Task<Result<int>> deleteById(QString id);
    /// Writes the transcript and updated_at only; an unknown id changes nothing.
    [[nodiscard]] QCoro::Task<Result<int>> updateTranscript(QString id, QString transcript,
                                                            Instant updatedAt);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();
    /// The newest draft with a transcript or an audio file.
    [[nodiscard]] QCoro::Task<Result<std::optional<TranscriptDraftRow>>> latestRestorable();

private:
    AppDatabase &m_db;
};

} // namespace tavrin
