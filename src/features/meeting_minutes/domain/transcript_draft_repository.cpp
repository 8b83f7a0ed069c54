/*
 * Derives the owner of transcript drafts from the session and the stored preferences, and defines
 * the providers for the draft store. Both providers yield a null pointer by default, so readers
 * must test it before use.
 */
#include "features/meeting_minutes/domain/transcript_draft_repository.h"

#include "features/auth/domain/session_state.h"
#include "features/auth/domain/unowned_work_rule.h"

namespace tavrin {

std::optional<TranscriptDraftOwner> transcriptDraftOwnerOf(const SessionState &session,
                                                           const SharedPrefUtils &prefs)
{
    // An authenticated session may still lack a user or carry an empty id, and an owner is never
    // built from either.
    if (!session.isAuthenticated() || !session.user || session.user->id.isEmpty())
        return std::nullopt;
    const QString &userId = session.user->id;
    return TranscriptDraftOwner{userId, mayAdoptUnownedWork(prefs, userId)};
}

TranscriptDraftRepository::~TranscriptDraftRepository() = default;
TranscriptDraftJournal::~TranscriptDraftJournal() = default;

const Provider<std::shared_ptr<TranscriptDraftRepository>> transcriptDraftRepositoryProvider{
    [](Ref &) { return std::shared_ptr<TranscriptDraftRepository>(); },
    {.name = "transcriptDraftRepositoryProvider"}};

const Provider<std::shared_ptr<TranscriptDraftJournal>> transcriptDraftJournalProvider{
    [](Ref &) { return std::shared_ptr<TranscriptDraftJournal>(); },
    {.name = "transcriptDraftJournalProvider"}};

} // namespace tavrin
