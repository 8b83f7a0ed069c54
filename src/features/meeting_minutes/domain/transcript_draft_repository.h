#pragma once

#include "core/state/provider.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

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

/// The recordings' transcripts kept on the device until the service holds
/// them. Faults are logged by the store and never reach the caller.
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

} // namespace tavrin
