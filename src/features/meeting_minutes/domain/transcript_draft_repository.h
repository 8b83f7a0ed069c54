#pragma once

#include "core/state/provider.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

class SharedPrefUtils;
struct SessionState;

/// A recording whose transcript the service does not hold yet.
struct TranscriptDraft {
    QString id;
    QString eventId;
    QString meetingMinuteId;
    QString transcript;
    qint64 recordingSeconds = 0;
    QString audioPath;

    bool operator==(const TranscriptDraft &) const = default;
};

/// Whose drafts the device may offer: the signed-in user's, and those written
/// before drafts carried their user when that user is the last session's.
struct TranscriptDraftOwner {
    QString userId;
    bool adoptsUnowned = false;

    bool operator==(const TranscriptDraftOwner &) const = default;
};

/// None while nobody is signed in (no token or no user id).
[[nodiscard]] std::optional<TranscriptDraftOwner>
transcriptDraftOwnerOf(const SessionState &session, const SharedPrefUtils &prefs);

/// The recordings' transcripts kept on the device until the service holds
/// them. Faults are logged by the store and never reach the caller. Reads
/// see only the drafts of the signed-in owner.
class TranscriptDraftRepository {
public:
    virtual ~TranscriptDraftRepository();

    [[nodiscard]] virtual QCoro::Task<> updateTranscript(QString draftId, QString transcript) = 0;
    [[nodiscard]] virtual QCoro::Task<> deleteById(QString draftId) = 0;
    /// The newest draft with a transcript or an audio file; none on a fault.
    [[nodiscard]] virtual QCoro::Task<std::optional<TranscriptDraft>> latestRestorable() = 0;
};

/// Set by the composition over the app database; none without one (nothing
/// is kept then).
extern const Provider<std::shared_ptr<TranscriptDraftRepository>> transcriptDraftRepositoryProvider;

/// The live recording's writes of its draft. Each answers whether the row is
/// durable; a failure is logged by the store.
class TranscriptDraftJournal {
public:
    virtual ~TranscriptDraftJournal();

    /// A new row for `draft`, owned by `userId`.
    [[nodiscard]] virtual QCoro::Task<bool> create(TranscriptDraft draft, QString userId) = 0;
    /// The recording's length so far and its transcript.
    [[nodiscard]] virtual QCoro::Task<bool> updateRecording(QString draftId, qint64 seconds,
                                                            QString transcript) = 0;
};

/// Set by the composition beside the repository; none without a database.
extern const Provider<std::shared_ptr<TranscriptDraftJournal>> transcriptDraftJournalProvider;

} // namespace tavrin
