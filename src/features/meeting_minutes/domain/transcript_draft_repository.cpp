#include "features/meeting_minutes/domain/transcript_draft_repository.h"

namespace tavrin {

TranscriptDraftRepository::~TranscriptDraftRepository() = default;

const Provider<std::shared_ptr<TranscriptDraftRepository>> transcriptDraftRepositoryProvider{
    [](Ref &) { return std::shared_ptr<TranscriptDraftRepository>(); },
    {.name = "transcriptDraftRepositoryProvider"}};

} // namespace tavrin
