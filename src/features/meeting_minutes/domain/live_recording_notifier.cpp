/*
 * Drives one microphone recording from start to finished draft. start() makes a WAV file, then a
 * draft row, then opens the capture; chunks go through onSamples() to a single-threaded pool,
 * while a timer runs writePending() to sync the file and then update the row. stop(), a lost
 * device and a failed write all lead to finishRecording(), which publishes the ended draft in the
 * state. Pool jobs capture copies and shared pointers, not the notifier. A halt is final: m_halted
 * is never cleared.
 */
#include "features/meeting_minutes/domain/live_recording_notifier.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/time/clock.h"
#include "features/auth/domain/session_providers.h"
#include "features/meeting_minutes/domain/live_recording_ports.h"
#include "features/meeting_minutes/domain/logging.h"
#include "features/meeting_minutes/domain/transcript_draft_restore_notifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtConcurrentRun>

#include <QCoroFuture>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kLiveLogName = u"LiveRecordingNotifier";

// Root mean square of the 16-bit samples as a share of full scale, times 4 and capped at 1. A
// steady 4096 gives 4096 / 32768 * 4 = 0.5, and from 8192 up the result is 1. A chunk without a
// whole sample gives 0, which avoids a division by zero.
double levelOf(const QByteArray &samples)
{
    const auto *values = reinterpret_cast<const qint16 *>(samples.constData());
    const qsizetype count = samples.size() / qsizetype(sizeof(qint16));
    if (count == 0)
        return 0.0;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum += double(values[i]) * double(values[i]);
    return std::min(1.0, std::sqrt(sum / double(count)) / 32768.0 * 4.0);
}

} // namespace

LiveRecordingNotifier::LiveRecordingNotifier(Ref ref)
    : StateNotifier<LiveRecordingState>(LiveRecordingState{})
    , m_ref(std::move(ref))
{
    // One thread: the file's writes and syncs run in the order they were asked.
    m_files.setMaxThreadCount(1);
    m_ref.onDispose([this] { releaseCapture(); });
}

LiveRecordingNotifier::~LiveRecordingNotifier()
{
    releaseCapture();
    // Queued writes hold the writer; they finish before the pool goes.
    m_files.waitForDone();
}

// Runs on disposal, in the destructor, at the end of a recording and on a halt, so it must bear
// repeated calls: the pointers are null after the first pass. The writer is left alone, since the
// last sync still needs it.
void LiveRecordingNotifier::releaseCapture()
{
    m_flushTimer.cancel();
    if (m_capture)
        m_capture->stop();
    m_capture.reset();
    if (m_captions)
        m_captions->stop();
    m_captions.reset();
}

// The growing number keeps two failures with the same error and detail unequal, so the second
// counts as a new value. The phase is left as it is.
void LiveRecordingNotifier::fail(AudioRecorderError error, const QString &detail)
{
    auto next = state();
    next.recorderFailure = AudioRecorderFailure{detail, error, ++m_failureSeq};
    setState(std::move(next));
}

// The early refusals (already active, halted, not signed in) return false and leave the state
// alone; later ones go through abandonStart(). If the notifier died during a co_await, the
// coroutine returns at once, because no member may be touched any more.
QCoro::Task<bool> LiveRecordingNotifier::start(QString eventId, QString meetingMinuteId)
{
    if (state().isActive() || m_halted)
        co_return false;
    const AliveToken alive = m_alive.token();
    const SessionState session = m_ref.read(sessionProvider);
    if (!session.isAuthenticated() || !session.user || session.user->id.isEmpty())
        co_return false;
    const QString userId = session.user->id;
    {
        // Set before the first co_await, so a second start() during the waits below finds
        // isActive() true and is refused.
        auto next = state();
        next.phase = LiveRecordingPhase::starting;
        next.eventId = eventId;
        next.meetingMinuteId = meetingMinuteId;
        setState(std::move(next));
    }
    const LiveRecordingDirectory directory = m_ref.read(liveRecordingDirectoryProvider);
    auto locating = directory();
    const QString folder = co_await std::move(locating);
    if (!alive)
        co_return false;
    if (folder.isEmpty())
        co_return abandonStart(AudioRecorderError::notSupported, u"no recordings folder"_s);
    const QString draftId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString path = QDir(folder).filePath(draftId + u".wav"_s);
    const PcmFormat format = m_format;
    auto creating =
        QtConcurrent::run(&m_files, [path, format] { return PcmWavWriter::create(path, format); });
    const Result<std::shared_ptr<PcmWavWriter>> created = co_await std::move(creating);
    if (!alive)
        co_return false;
    if (const Failure *failure = created.failure()) {
        devWarn(lcMeetingMinuteState(), kLiveLogName,
                u"recording file failed: "_s + failure->message);
        co_return abandonStart(AudioRecorderError::notSupported, QString());
    }
    std::shared_ptr<PcmWavWriter> writer = *created.data();

    // The row first: no sample is kept that a draft does not describe.
    m_journal = m_ref.read(transcriptDraftJournalProvider);
    bool recorded = false;
    // A halt may have come during the wait for the file, hence the check here and again after the
    // insert.
    if (m_journal && !m_halted) {
        auto inserting = m_journal->create(
            TranscriptDraft{draftId, eventId, meetingMinuteId, QString(), 0, path}, userId);
        recorded = co_await std::move(inserting);
        if (!alive)
            co_return false;
    }
    if (!recorded || m_halted) {
        // A header without samples and without a draft: nothing to keep.
        writer.reset();
        QFile::remove(path);
        co_return abandonStart(AudioRecorderError::notSupported, QString());
    }

    const LiveRecorderGatewayFactory gateways = m_ref.read(liveRecorderGatewayProvider);
    m_capture = gateways ? gateways() : nullptr;
    std::optional<QString> refused;
    if (!m_capture)
        refused = u"recorder back end missing"_s;
    else
        refused = m_capture->start(
            format.sampleRate, format.channels,
            [this, alive](QByteArray samples) {
                if (alive)
                    onSamples(samples);
            },
            [this, alive](QString why) {
                if (alive)
                    onLost(why);
            });
    if (refused) {
        m_capture.reset();
        devWarn(lcMeetingMinuteState(), kLiveLogName, u"recorder did not start"_s);
        // Nothing was captured: the empty draft and its header go.
        auto removing = m_ref.read(transcriptDraftRepositoryProvider);
        if (removing)
            startDetached(removing->deleteById(draftId));
        writer.reset();
        QFile::remove(path);
        co_return abandonStart(classifyRecorderStartError(*refused), *refused);
    }

    // onSamples() drops chunks until both the writer and the recording phase are set. No co_await
    // stands between the capture's start and these lines, so the coroutine does not go back to the
    // event loop in that gap.
    m_writer = std::move(writer);
    m_capturedBytes = 0;
    {
        auto next = state();
        next.phase = LiveRecordingPhase::recording;
        next.draftId = draftId;
        next.audioPath = path;
        next.elapsed = std::chrono::milliseconds(0);
        next.transcript.clear();
        next.levels.clear();
        next.finished.reset();
        setState(std::move(next));
    }
    m_flushTimer = m_ref.clock().startRepeating(kFlushInterval, [this, alive] {
        if (alive)
            startDetached(writePending());
    });
    const LiveCaptionsFactory captions = m_ref.read(liveCaptionsProvider);
    m_captions = captions ? captions() : nullptr;
    if (m_captions) {
        m_captions->start(
            [this, alive](QString text) {
                if (alive)
                    onCaption(text);
            },
            [this, alive](QString error) {
                if (!alive)
                    return;
                auto next = state();
                next.liveCaptionsError = error;
                setState(std::move(next));
            });
    }
    devLog(lcMeetingMinuteState(), kLiveLogName, u"recording draft "_s + draftId);
    co_return true;
}

// Replaces the state with a fresh idle one, dropping the ids set at the start; the new failure and
// any captions error remain. It returns false so that start() can hand the result straight on.
bool LiveRecordingNotifier::abandonStart(AudioRecorderError error, const QString &detail)
{
    LiveRecordingState next;
    next.recorderFailure = AudioRecorderFailure{detail, error, ++m_failureSeq};
    next.liveCaptionsError = state().liveCaptionsError;
    setState(std::move(next));
    return false;
}

void LiveRecordingNotifier::onSamples(const QByteArray &samples)
{
    // Chunks that arrive while paused or stopping are dropped, from the file and from the elapsed
    // time alike.
    if (m_halted || !m_writer || state().phase != LiveRecordingPhase::recording)
        return;
    // Into the file at once (the page cache survives a killed process); the
    // flush makes it durable.
    m_files.start([writer = m_writer, halted = m_writesHalted, samples] {
        // Checked when the job runs, not when it is queued, so a halt also stops appends that are
        // still waiting.
        if (!halted->load())
            (void)writer->append(samples);
    });
    m_capturedBytes += samples.size();
    auto next = state();
    next.levels.append(levelOf(samples));
    while (next.levels.size() > kLevelsKept)
        next.levels.removeFirst();
    // Time comes from the bytes, not from a clock, so pauses do not count. At 32000 bytes a
    // second, 48000 bytes would give 48000 * 1000 / 32000 = 1500 ms; multiplying first keeps the
    // fraction of a second.
    next.elapsed = std::chrono::milliseconds(m_capturedBytes * 1000 / m_format.bytesPerSecond());
    setState(std::move(next));
}

void LiveRecordingNotifier::onCaption(const QString &text)
{
    if (m_halted || !state().isActive() || text.isEmpty())
        return;
    auto next = state();
    next.transcript = next.transcript.isEmpty() ? text : next.transcript + u' ' + text;
    setState(std::move(next));
}

void LiveRecordingNotifier::onLost(const QString &why)
{
    if (!state().isActive() || state().phase == LiveRecordingPhase::stopping)
        return;
    devWarn(lcMeetingMinuteState(), kLiveLogName, u"input device lost"_s);
    AudioRecorderError error = classifyRecorderStartError(why);
    // Recording had already begun when the device went, so notSupported is turned into
    // noMicrophone. The failure is set before finishRecording(), which copies it into the final
    // state.
    if (error == AudioRecorderError::notSupported)
        error = AudioRecorderError::noMicrophone;
    fail(error, why);
    // What was captured stays in the file and the draft.
    startDetached(finishRecording());
}

// Syncs the file first and updates the row afterwards, so after a failed sync the row is not
// touched. Does nothing when halted or when no writer is open.
QCoro::Task<> LiveRecordingNotifier::writePending()
{
    if (m_halted || !m_writer)
        co_return;
    const AliveToken alive = m_alive.token();
    // A local share keeps the writer alive if finishRecording() or a halt clears m_writer during
    // the wait.
    std::shared_ptr<PcmWavWriter> writer = m_writer;
    // Behind every append queued before it: the sizes cover them all.
    auto writing = QtConcurrent::run(&m_files, [writer, halted = m_writesHalted] {
        return halted->load() ? VoidResult::success() : writer->sync();
    });
    const VoidResult written = co_await std::move(writing);
    if (!alive || m_halted)
        co_return;
    if (const Failure *failure = written.failure()) {
        devWarn(lcMeetingMinuteState(), kLiveLogName,
                u"recording write failed: "_s + failure->message);
        fail(AudioRecorderError::stopFailed, QString());
        // When finishRecording() itself made this call, the phase is already stopping, and
        // starting it again would loop.
        if (state().phase != LiveRecordingPhase::stopping)
            startDetached(finishRecording());
        co_return;
    }
    const std::shared_ptr<TranscriptDraftJournal> journal = m_journal;
    if (!journal)
        co_return;
    auto updating =
        journal->updateRecording(state().draftId, writer->seconds(), state().transcript);
    (void)co_await std::move(updating);
}

void LiveRecordingNotifier::pause()
{
    if (state().phase != LiveRecordingPhase::recording || !m_capture)
        return;
    m_capture->pause();
    auto next = state();
    next.phase = LiveRecordingPhase::paused;
    setState(std::move(next));
    // Brings the file and the row up to the pause at once, without waiting for the next tick.
    startDetached(writePending());
}

void LiveRecordingNotifier::resume()
{
    if (state().phase != LiveRecordingPhase::paused || !m_capture || m_halted)
        return;
    m_capture->resume();
    auto next = state();
    next.phase = LiveRecordingPhase::recording;
    setState(std::move(next));
}

QCoro::Task<> LiveRecordingNotifier::stop()
{
    const LiveRecordingPhase phase = state().phase;
    if (phase != LiveRecordingPhase::recording && phase != LiveRecordingPhase::paused)
        co_return;
    auto finishing = finishRecording();
    co_await std::move(finishing);
}

// The order matters: the stopping phase makes late chunks and device losses ignored, then the
// capture ends, then the last sync runs behind the queued appends, and only after that is the file
// finished.
QCoro::Task<> LiveRecordingNotifier::finishRecording()
{
    const AliveToken alive = m_alive.token();
    {
        auto next = state();
        next.phase = LiveRecordingPhase::stopping;
        setState(std::move(next));
    }
    releaseCapture();
    auto writing = writePending();
    co_await std::move(writing);
    if (!alive)
        co_return;
    // Taken out of the member first, so a flush during the closing wait finds no writer.
    std::shared_ptr<PcmWavWriter> writer = std::exchange(m_writer, nullptr);
    if (writer && !m_halted) {
        auto closing = QtConcurrent::run(&m_files, [writer] { return writer->finish(); });
        (void)co_await std::move(closing);
        if (!alive)
            co_return;
    }
    // Starting from a fresh state sets the phase back to idle. A halt during the waits leaves
    // finished empty, so no draft is handed on.
    const LiveRecordingState ended = state();
    LiveRecordingState next;
    next.recorderFailure = ended.recorderFailure;
    next.liveCaptionsError = ended.liveCaptionsError;
    if (writer && !m_halted) {
        next.finished = TranscriptDraft{ended.draftId,    ended.eventId,     ended.meetingMinuteId,
                                        ended.transcript, writer->seconds(), ended.audioPath};
        devLog(lcMeetingMinuteState(), kLiveLogName,
               u"recording ended: draft %1, %2 s"_s.arg(ended.draftId).arg(writer->seconds()));
    }
    setState(std::move(next));
}

QCoro::Task<> LiveRecordingNotifier::flushDraft()
{
    auto writing = writePending();
    co_await std::move(writing);
}

void LiveRecordingNotifier::flushDraftNow()
{
    if (m_halted || !m_writer)
        return;
    // Blocks the caller until the queued jobs are done, then syncs on the calling thread; the file
    // thread has no job left that could use the writer at the same time.
    m_files.waitForDone();
    if (m_writer->sync().isFailure())
        devWarn(lcMeetingMinuteState(), kLiveLogName, u"recording sync at quit failed"_s);
    if (m_journal)
        startDetached(
            m_journal->updateRecording(state().draftId, m_writer->seconds(), state().transcript),
            QCoreApplication::instance(), [](bool) {});
}

void LiveRecordingNotifier::haltDraftPersistence()
{
    if (m_halted)
        return;
    // Two flags for two threads: m_halted for the notifier's own code, the atomic for jobs on the
    // file thread. An append that has already passed its check still completes.
    m_halted = true;
    m_writesHalted->store(true);
    releaseCapture();
    m_writer.reset();
    devLog(lcMeetingMinuteState(), kLiveLogName, u"draft persistence halted"_s);
    if (state().isActive()) {
        LiveRecordingState next;
        next.recorderFailure = state().recorderFailure;
        next.liveCaptionsError = state().liveCaptionsError;
        setState(std::move(next));
    }
}

void LiveRecordingNotifier::consumeFinished()
{
    if (!state().finished)
        return;
    auto next = state();
    next.finished.reset();
    setState(std::move(next));
}

// m_failureSeq is not reset, so the next failure still gets a new number.
void LiveRecordingNotifier::clearTransientFailures()
{
    auto next = state();
    next.recorderFailure.reset();
    next.liveCaptionsError.reset();
    setState(std::move(next));
}

const NotifierProvider<LiveRecordingNotifier> liveRecordingNotifierProvider{
    [](Ref &ref) { return std::make_unique<LiveRecordingNotifier>(ref); },
    {.name = "liveRecordingNotifierProvider"}};

} // namespace tavrin
