#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "core/time/timer_handle.h"
#include "features/meeting_minutes/domain/pcm_wav_writer.h"
#include "features/meeting_minutes/domain/transcript_draft_repository.h"
#include "utils/media/audio_recorder_failure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QThreadPool>

#include <QCoroTask>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace tavrin {

class LiveCaptions;
class PcmCapture;

enum class LiveRecordingPhase : quint8 { idle, starting, recording, paused, stopping };

struct LiveRecordingState {
    LiveRecordingPhase phase = LiveRecordingPhase::idle;
    QString eventId;
    QString meetingMinuteId;
    QString draftId;
    QString audioPath;
    /// Audio captured so far (paused time does not count).
    std::chrono::milliseconds elapsed{0};
    QString transcript;
    /// The input level of the latest chunks, 0 to 1, newest last.
    QList<double> levels;
    /// Each new value is shown once as an error toast; empty: captions are
    /// unavailable.
    std::optional<QString> liveCaptionsError;
    /// Each new value (its seq grows) is shown once as an error toast.
    std::optional<AudioRecorderFailure> recorderFailure;
    /// A recording that ended, for the record sheet; the host consumes it.
    std::optional<TranscriptDraft> finished;

    [[nodiscard]] bool isActive() const { return phase != LiveRecordingPhase::idle; }
    bool operator==(const LiveRecordingState &) const = default;
};

/// The live recording of a meeting, one a session: microphone samples into a
/// WAV file of the recordings folder and a transcript_drafts row that always
/// describes it. The row is durable before the first sample is kept; samples
/// go to the file as they come, and every second they are synced, the header
/// sizes patched and the row's length and transcript updated, so a recording
/// killed at any moment loses at most the last second. Nothing is written once
/// `haltDraftPersistence` ran (sign-out). A recording file is never deleted.
class LiveRecordingNotifier final : public StateNotifier<LiveRecordingState> {
public:
    static constexpr std::chrono::milliseconds kFlushInterval{1000};
    static constexpr int kLevelsKept = 48;

    explicit LiveRecordingNotifier(Ref ref);
    ~LiveRecordingNotifier() override;

    /// Starts recording `eventId`'s meeting into its minute; false (with a
    /// recorder failure) when it could not, or when a recording runs.
    QCoro::Task<bool> start(QString eventId, QString meetingMinuteId);
    void pause();
    void resume();
    /// Ends the recording with its header final; the draft becomes `finished`.
    QCoro::Task<> stop();
    /// Writes what is pending now (the application was hidden).
    QCoro::Task<> flushDraft();
    /// Writes what is pending before this returns (the application quits).
    void flushDraftNow();
    /// From now on nothing more is written; a running capture ends.
    void haltDraftPersistence();

    void consumeFinished();
    void clearTransientFailures();

    [[nodiscard]] bool isHalted() const { return m_halted; }
    [[nodiscard]] PcmFormat format() const { return m_format; }

private:
    void onSamples(const QByteArray &samples);
    void onLost(const QString &why);
    void onCaption(const QString &text);
    void fail(AudioRecorderError error, const QString &detail);
    QCoro::Task<> writePending();
    bool abandonStart(AudioRecorderError error, const QString &detail);
    QCoro::Task<> finishRecording();
    void releaseCapture();
    void publishElapsed();

    Ref m_ref;
    PcmFormat m_format;
    QThreadPool m_files;
    std::unique_ptr<PcmCapture> m_capture;
    std::unique_ptr<LiveCaptions> m_captions;
    std::shared_ptr<PcmWavWriter> m_writer;
    std::shared_ptr<TranscriptDraftJournal> m_journal;
    qint64 m_capturedBytes = 0;
    qint64 m_failureSeq = 0;
    bool m_halted = false;
    /// Seen by writes already queued on the file thread.
    std::shared_ptr<std::atomic_bool> m_writesHalted = std::make_shared<std::atomic_bool>(false);
    TimerHandle m_flushTimer;
    AliveGuard m_alive;
};

/// One a session container.
extern const NotifierProvider<LiveRecordingNotifier> liveRecordingNotifierProvider;

} // namespace tavrin
