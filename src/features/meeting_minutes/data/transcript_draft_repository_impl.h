#pragma once

#include "features/meeting_minutes/domain/transcript_draft_repository.h"

#include <functional>

namespace tavrin {

class AppDatabase;
class Clock;

/// The drafts in the app database's transcript_drafts table: the reads of the
/// record flow and the writes of the live recording.
class TranscriptDraftRepositoryImpl final
    : public TranscriptDraftRepository
    , public TranscriptDraftJournal {
public:
    /// `owner` tells, at each read, whose drafts may be returned.
    using OwnerSource = std::function<std::optional<TranscriptDraftOwner>()>;

    TranscriptDraftRepositoryImpl(AppDatabase &database, Clock &clock, OwnerSource owner);

    [[nodiscard]] QCoro::Task<> updateTranscript(QString draftId, QString transcript) override;
    [[nodiscard]] QCoro::Task<> deleteById(QString draftId) override;
    /// An unowned draft offered to the last session's user becomes theirs.
    [[nodiscard]] QCoro::Task<std::optional<TranscriptDraft>> latestRestorable() override;

    [[nodiscard]] QCoro::Task<bool> create(TranscriptDraft draft, QString userId) override;
    [[nodiscard]] QCoro::Task<bool> updateRecording(QString draftId, qint64 seconds,
                                                    QString transcript) override;

private:
    AppDatabase &m_database;
    Clock &m_clock;
    OwnerSource m_owner;
};

} // namespace tavrin
