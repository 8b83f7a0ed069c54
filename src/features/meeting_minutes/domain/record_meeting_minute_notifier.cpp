/*
 * Runs the flow that finishes one recording: it stores the transcript, asks for a summary, follows
 * its text as it streams in, and stores the result. Editing, summarizing and saving all send the
 * transcript through one shared step, which skips text already accepted and joins a request
 * already carrying the same text. Summary text arrives separately through stream callbacks that
 * update the state. Each change copies the current state, edits the copy and sets it. Code that
 * resumes after a wait checks an alive token before touching the notifier, which may be gone by
 * then.
 */
#include "features/meeting_minutes/domain/record_meeting_minute_notifier.h"

#include "core/async/detached_task.h"
#include "core/async/wake_once.h"
#include "core/logging/dev_log.h"
#include "features/meeting_minutes/domain/logging.h"
#include "features/meeting_minutes/domain/meeting_minute_detail.h"
#include "features/meeting_minutes/domain/meeting_minute_providers.h"
#include "features/meeting_minutes/domain/meeting_minute_template_providers.h"
#include "features/meeting_minutes/domain/summary_stream_ports.h"
#include "features/meeting_minutes/domain/transcript_draft_repository.h"

#include <QHashFunctions>
#include <QList>

using namespace Qt::StringLiterals;

namespace tavrin {

/// One transcript request that every caller wanting the same text shares.
struct TranscriptSaveInFlight {
    // The trimmed text being sent, compared to decide whether a caller can join this request.
    QString text;
    // Empty while the request runs; once set, it answers late callers without a wait.
    std::optional<VoidResult> result;
    QList<std::shared_ptr<WakeOnce>> waiters;

    // Stores the result before waking anyone, because each waiter reads it on resuming. The list
    // is emptied first, so code run by a wake cannot change the list being walked.
    void finish(VoidResult outcome)
    {
        result = std::move(outcome);
        const QList<std::shared_ptr<WakeOnce>> woken = std::exchange(waiters, {});
        for (const std::shared_ptr<WakeOnce> &waiter : woken)
            waiter->wake();
    }
};

namespace {

const QString kRecordLog = u"RecordMeetingMinuteNotifier"_s;

void recordLog(const QString &line)
{
    devLog(lcMeetingMinuteState(), kRecordLog, line);
}

// Returns at once when the save has finished, otherwise sleeps until finish() wakes it. Taking the
// shared pointer by value keeps the save alive across the wait.
QCoro::Task<VoidResult> outcomeOf(std::shared_ptr<TranscriptSaveInFlight> save)
{
    if (!save->result) {
        auto once = std::make_shared<WakeOnce>();
        save->waiters.append(once);
        co_await *once;
    }
    co_return *save->result;
}

} // namespace

// Hashes the same six fields that equality compares, so equal arguments find the same notifier.
size_t qHash(const RecordMeetingMinuteArgs &args, size_t seed)
{
    return qHashMulti(seed, args.audioPath, args.draftId, args.eventId, args.initialTranscript,
                      args.meetingMinuteId, args.recordingSeconds);
}

// The base class is initialized first, so the lambda reads `args` before the last initializer
// moves it away.
RecordMeetingMinuteNotifier::RecordMeetingMinuteNotifier(Ref ref, RecordMeetingMinuteArgs args)
    : StateNotifier([&] {
        RecordMeetingMinuteState initial;
        initial.eventId = args.eventId;
        initial.meetingMinuteId = args.meetingMinuteId;
        initial.transcript = args.initialTranscript;
        initial.audioPath = args.audioPath;
        return initial;
    }())
    , m_ref(std::move(ref))
    , m_args(std::move(args))
{
}

RecordMeetingMinuteNotifier::~RecordMeetingMinuteNotifier()
{
    if (m_stream)
        m_stream->dispose();
}

// Builds the controller on first use and keeps it for later runs. Its callbacks hold an alive
// token as well as `this`, and test the token before using the pointer.
SummaryStreamController &RecordMeetingMinuteNotifier::stream()
{
    if (m_stream)
        return *m_stream;
    const AliveToken alive = m_alive.token();
    SummaryStreamController::Callbacks callbacks;
    callbacks.onText = [this, alive](const QString &text) {
        if (!alive)
            return;
        RecordMeetingMinuteState next = state();
        next.isSummarizing = false;
        // Each delivery replaces the summary instead of being appended to it. The first one also
        // ends the waiting phase and begins the streaming phase.
        next.summary = text;
        next.isStreaming = true;
        next.mayBeIncomplete = false;
        next.error.reset();
        setState(std::move(next));
    };
    callbacks.onComplete = [this, alive](SummaryCompleteness completeness) {
        // A completion is ignored when no summary text is present, so it cannot mark an empty
        // result as done.
        if (!alive || !state().summary)
            return;
        RecordMeetingMinuteState next = state();
        next.isStreaming = false;
        next.mayBeIncomplete = completeness == SummaryCompleteness::unconfirmed;
        setState(std::move(next));
    };
    callbacks.onFailed = [this, alive] {
        if (!alive)
            return;
        recordLog(u"summary stream failed for "_s + m_args.meetingMinuteId);
        RecordMeetingMinuteState next = state();
        next.isSummarizing = false;
        next.isStreaming = false;
        next.mayBeIncomplete = false;
        next.summarizeFailed = true;
        // Partial text is dropped on failure, so save() cannot store it as a summary.
        next.summary.reset();
        setState(std::move(next));
    };
    // Goes back to waiting and discards the text so far; the next delivery fills the summary
    // again.
    callbacks.onRestarted = [this, alive] {
        if (!alive)
            return;
        RecordMeetingMinuteState next = state();
        next.isSummarizing = true;
        next.isStreaming = false;
        next.mayBeIncomplete = false;
        next.summary.reset();
        setState(std::move(next));
    };
    m_stream = makeSessionSummaryStream(m_ref, m_args.meetingMinuteId, std::move(callbacks));
    return *m_stream;
}

void RecordMeetingMinuteNotifier::goToSummarizeStep()
{
    RecordMeetingMinuteState next = state();
    next.step = RecordMeetingMinuteStep::summarize;
    setState(std::move(next));
}

// Updates the state first, because the eager save takes its text from there. The draft receives
// the text as typed, while the service gets it trimmed.
void RecordMeetingMinuteNotifier::applyEditedTranscript(QString text)
{
    RecordMeetingMinuteState next = state();
    next.transcript = text;
    setState(std::move(next));
    if (!m_args.draftId.isEmpty()) {
        if (const auto drafts = m_ref.read(transcriptDraftRepositoryProvider))
            startDetached(drafts->updateTranscript(m_args.draftId, text));
    }
    startDetached(eagerSave());
}

QCoro::Task<> RecordMeetingMinuteNotifier::eagerSave()
{
    if (m_args.meetingMinuteId.isEmpty()) {
        recordLog(u"eager transcript save skipped — no meeting_minute_id"_s);
        co_return;
    }
    const AliveToken alive = m_alive.token();
    auto saving = saveTranscriptIfChanged();
    const VoidResult saved = co_await std::move(saving);
    if (!alive)
        co_return;
    // A failed background save shows up as an error message only; the summarizing and saving flags
    // stay as they are.
    if (const Failure *failure = saved.failure()) {
        RecordMeetingMinuteState next = state();
        next.error = failure->message;
        setState(std::move(next));
    }
}

// Sends the transcript unless its trimmed text was already accepted or is on its way. With "abc"
// accepted, " abc " causes no request. Nothing counts as accepted at first, so even an empty
// transcript is sent once.
QCoro::Task<VoidResult> RecordMeetingMinuteNotifier::saveTranscriptIfChanged()
{
    const QString text = state().transcript.trimmed();
    if (m_accepted == text)
        co_return VoidResult::success();
    if (m_pending && m_pending->text == text) {
        auto sharing = outcomeOf(m_pending);
        co_return co_await std::move(sharing);
    }
    auto fresh = std::make_shared<TranscriptSaveInFlight>();
    fresh->text = text;
    // Replaces any request for older text as the one to join. Callers waiting on the older one
    // hold it themselves and still get its outcome.
    m_pending = fresh;
    // Runs detached so the request does not depend on the caller that started it. The values are
    // passed as parameters, not captures, because parameters live in the coroutine frame while
    // captures would end with the temporary lambda.
    startDetached([](RecordMeetingMinuteNotifier *self, AliveToken owner,
                     std::shared_ptr<TranscriptSaveInFlight> inFlight) -> QCoro::Task<> {
        auto posting = self->postTranscript(inFlight->text);
        VoidResult outcome = co_await std::move(posting);
        // Clears the slot only if a newer edit has not taken it. This precedes the wake-up so that
        // a retry after a failure starts a new request instead of joining the failed one.
        if (owner && self->m_pending == inFlight)
            self->m_pending.reset();
        // Runs even when the notifier is gone, since waiters would otherwise stay suspended.
        inFlight->finish(std::move(outcome));
    }(this, m_alive.token(), fresh));
    auto waiting = outcomeOf(fresh);
    co_return co_await std::move(waiting);
}

QCoro::Task<VoidResult> RecordMeetingMinuteNotifier::postTranscript(QString text)
{
    const AliveToken alive = m_alive.token();
    const std::shared_ptr<MeetingMinuteRepository> repository =
        m_ref.read(meetingMinuteRepositoryProvider);
    auto posting =
        repository->saveTranscript(m_args.meetingMinuteId, m_args.recordingSeconds, text);
    VoidResult posted = co_await std::move(posting);
    if (!alive)
        co_return posted;
    if (posted.isSuccess()) {
        // Recorded before the draft is deleted, so a save of the same text during that deletion
        // returns at once.
        m_accepted = text;
        auto consuming = consumeDraft();
        co_await std::move(consuming);
    }
    co_return posted;
}

QCoro::Task<> RecordMeetingMinuteNotifier::consumeDraft()
{
    if (m_args.draftId.isEmpty())
        co_return;
    const std::shared_ptr<TranscriptDraftRepository> drafts =
        m_ref.read(transcriptDraftRepositoryProvider);
    if (!drafts)
        co_return;
    // Copied to a local because the notifier, and m_args with it, may be destroyed during the wait
    // below; nothing after it uses a member.
    const QString id = m_args.draftId;
    auto deleting = drafts->deleteById(id);
    co_await std::move(deleting);
    recordLog(u"draft "_s + id + u" consumed"_s);
}

// Works in a fixed order: store the transcript, start the stream, then request the summary. A
// failure at one step prevents the later ones. After a successful request isSummarizing stays true
// until a stream callback clears it.
QCoro::Task<> RecordMeetingMinuteNotifier::summarize()
{
    if (state().isSummarizing)
        co_return;
    if (m_args.meetingMinuteId.isEmpty()) {
        recordLog(u"summarize skipped — event has no meeting_minute_id"_s);
        RecordMeetingMinuteState next = state();
        next.summarizeFailed = true;
        setState(std::move(next));
        co_return;
    }
    const AliveToken alive = m_alive.token();
    RecordMeetingMinuteState next = state();
    next.isSummarizing = true;
    next.isStreaming = false;
    next.mayBeIncomplete = false;
    next.summarizeFailed = false;
    next.summary.reset();
    next.error.reset();
    setState(std::move(next));

    auto saving = saveTranscriptIfChanged();
    const VoidResult saved = co_await std::move(saving);
    if (!alive)
        co_return;
    if (const Failure *failure = saved.failure()) {
        failSummary(failure->message);
        co_return;
    }
    auto starting = stream().start();
    const bool started = co_await std::move(starting);
    if (!alive)
        co_return;
    if (!started) {
        // No message is available here, so the error field is left as it is and only the failed
        // flag tells.
        failSummary(std::nullopt);
        co_return;
    }
    const std::shared_ptr<MeetingMinuteRepository> repository =
        m_ref.read(meetingMinuteRepositoryProvider);
    auto asking = repository->summarize(m_args.meetingMinuteId,
                                        m_ref.read(currentMeetingMinuteTemplateIdProvider));
    const VoidResult asked = co_await std::move(asking);
    if (!alive)
        co_return;
    if (const Failure *failure = asked.failure()) {
        // The request was refused, so the stream started for it is stopped before the failure is
        // shown.
        stream().stop();
        failSummary(failure->message);
        co_return;
    }
    // Armed only after the request was accepted, so time spent on the transcript and the request
    // does not count.
    stream().armWatchdog();
}

void RecordMeetingMinuteNotifier::failSummary(std::optional<QString> error)
{
    RecordMeetingMinuteState failed = state();
    failed.isSummarizing = false;
    failed.summarizeFailed = true;
    if (error)
        failed.error = std::move(error);
    setState(std::move(failed));
}

// Clearing isSaving is what allows another attempt, as save() turns away calls while it is set.
void RecordMeetingMinuteNotifier::failSave(const QString &error)
{
    RecordMeetingMinuteState failed = state();
    failed.isSaving = false;
    failed.error = error;
    setState(std::move(failed));
}

// Stores the transcript first and the summary second, and returns true only when every needed step
// succeeded. A call during a running save returns false and changes nothing.
QCoro::Task<bool> RecordMeetingMinuteNotifier::save()
{
    if (state().isSaving)
        co_return false;
    if (m_args.meetingMinuteId.isEmpty()) {
        // Nothing can hold the transcript yet: the draft stays for later.
        recordLog(u"save: no meeting_minute_id — draft kept"_s);
        RecordMeetingMinuteState next = state();
        next.error = kNoMinuteError;
        setState(std::move(next));
        co_return false;
    }
    const AliveToken alive = m_alive.token();
    RecordMeetingMinuteState saving = state();
    saving.isSaving = true;
    saving.error.reset();
    setState(std::move(saving));

    auto storing = saveTranscriptIfChanged();
    const VoidResult stored = co_await std::move(storing);
    if (!alive)
        co_return false;
    if (const Failure *failure = stored.failure()) {
        failSave(failure->message);
        co_return false;
    }
    const QString summary = state().summary.value_or(QString()).trimmed();
    // An empty summary or one still streaming is not sent; the save then finishes with the
    // transcript alone.
    if (!summary.isEmpty() && !state().isStreaming) {
        const std::shared_ptr<MeetingMinuteRepository> repository =
            m_ref.read(meetingMinuteRepositoryProvider);
        auto sending = repository->saveSummary(m_args.meetingMinuteId, summary);
        const VoidResult sent = co_await std::move(sending);
        if (!alive)
            co_return false;
        if (const Failure *failure = sent.failure()) {
            failSave(failure->message);
            co_return false;
        }
    }
    // Reached after all stores succeeded, so the detail is not refreshed from a half-finished
    // save.
    m_ref.container().invalidate(meetingMinuteDetailProvider(m_args.meetingMinuteId));
    // Read again instead of reusing the earlier copy, because edits or stream callbacks may have
    // changed the state during the waits.
    RecordMeetingMinuteState done = state();
    done.isSaving = false;
    setState(std::move(done));
    co_return true;
}

// Keeps one notifier for each distinct set of arguments and disposes of it automatically when it
// is no longer used.
const NotifierProviderFamily<RecordMeetingMinuteNotifier, RecordMeetingMinuteArgs>
    recordMeetingMinuteNotifierProvider{
        [](Ref &ref, const RecordMeetingMinuteArgs &args) {
            return std::make_unique<RecordMeetingMinuteNotifier>(ref, args);
        },
        ProviderOptions{.autoDispose = true, .name = "recordMeetingMinuteNotifierProvider"}};

} // namespace tavrin
