#pragma once

#include "features/meeting_minutes/domain/transcript_draft_repository.h"

namespace tavrin {

class AppDatabase;
class Clock;

/// The drafts in the app database's transcript_drafts table.
class TranscriptDraftRepositoryImpl final : public TranscriptDraftRepository {
public:
    TranscriptDraftRepositoryImpl(AppDatabase &database, Clock &clock);

    [[nodiscard]] QCoro::Task<> updateTranscript(QString draftId, QString transcript) override;
    [[nodiscard]] QCoro::Task<> deleteById(QString draftId) override;
    [[nodiscard]] QCoro::Task<std::optional<TranscriptDraft>> latestRestorable() override;

private:
    AppDatabase &m_database;
    Clock &m_clock;
};

} // namespace tavrin
