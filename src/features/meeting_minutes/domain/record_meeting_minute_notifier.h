#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "core/types/result.h"
#include "features/meeting_minutes/domain/summary_stream_controller.h"

#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

/// One recording to finish; equal fields select the same flow.
struct RecordMeetingMinuteArgs {
    QString audioPath;
    QString draftId;
    QString eventId;
    QString initialTranscript;
    QString meetingMinuteId;
    qint64 recordingSeconds = 0;

    bool operator==(const RecordMeetingMinuteArgs &) const = default;
};
[[nodiscard]] size_t qHash(const RecordMeetingMinuteArgs &args, size_t seed = 0);

enum class RecordMeetingMinuteStep : quint8 { reviewTranscript, summarize };

struct RecordMeetingMinuteState {
    RecordMeetingMinuteStep step = RecordMeetingMinuteStep::reviewTranscript;
    QString eventId;
    QString meetingMinuteId;
    QString transcript;
    QString audioPath;
    std::optional<QString> summary;
    bool isSummarizing = false;
    bool isStreaming = false;
    /// The stream fell silent without its end: the text may be cut short.
    bool mayBeIncomplete = false;
    bool summarizeFailed = false;
    bool isSaving = false;
    std::optional<QString> error;

    /// The summary is in and nothing is pending.
    [[nodiscard]] bool canFinish() const
    {
        return !isSummarizing && !isStreaming && !summarizeFailed && summary &&
               !summary->trimmed().isEmpty();
    }

    bool operator==(const RecordMeetingMinuteState &) const = default;
};

struct TranscriptSaveInFlight;

/// Finishing a recording: review (and edit) the transcript, optionally have
/// the AI summarise it over the minute's channel, then store transcript and
/// summary. A transcript the service already accepted is never sent again,
/// and the local draft goes only once the service holds its text.
class RecordMeetingMinuteNotifier final : public StateNotifier<RecordMeetingMinuteState> {
public:
    RecordMeetingMinuteNotifier(Ref ref, RecordMeetingMinuteArgs args);
    ~RecordMeetingMinuteNotifier() override;

    static inline const QString kNoMinuteError =
        QStringLiteral("This recording has no meeting minute yet, so it cannot be saved.");

    void goToSummarizeStep();
    /// Keeps the text in the draft and sends it at once.
    void applyEditedTranscript(QString text);
    /// Never fails; the outcome is in the state.
    QCoro::Task<> summarize();
    /// True when the flow is finished and its sheets may close.
    QCoro::Task<bool> save();

    [[nodiscard]] const RecordMeetingMinuteArgs &args() const { return m_args; }

private:
    SummaryStreamController &stream();
    QCoro::Task<VoidResult> saveTranscriptIfChanged();
    QCoro::Task<VoidResult> postTranscript(QString text);
    QCoro::Task<> consumeDraft();
    QCoro::Task<> eagerSave();
    void failSummary(std::optional<QString> error);
    void failSave(const QString &error);

    Ref m_ref;
    RecordMeetingMinuteArgs m_args;
    std::unique_ptr<SummaryStreamController> m_stream;
    std::optional<QString> m_accepted;
    /// The transcript save in flight and the text it sends.
    std::shared_ptr<TranscriptSaveInFlight> m_pending;
    AliveGuard m_alive;
};

/// Shared by the record sheet and the summary sheet over it; dropped when neither shows it.
extern const NotifierProviderFamily<RecordMeetingMinuteNotifier, RecordMeetingMinuteArgs>
    recordMeetingMinuteNotifierProvider;

} // namespace tavrin
