/*
 * Produces and stores an AI summary for one meeting minute, starting by itself soon after
 * construction. A run starts the stream, requests the summary and then leaves the rest to stream
 * callbacks, which move the phase from summarizing to ready or failed. Saving is a separate step
 * that sends the text currently in the state. Callbacks and resumed coroutines check an alive
 * token first, since the notifier can be destroyed while they are pending.
 */
#include "features/meeting_minutes/domain/summarize_all_notes_notifier.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "features/meeting_minutes/domain/logging.h"
#include "features/meeting_minutes/domain/meeting_minute_detail.h"
#include "features/meeting_minutes/domain/meeting_minute_providers.h"
#include "features/meeting_minutes/domain/meeting_minute_template_providers.h"
#include "features/meeting_minutes/domain/summary_stream_ports.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace tavrin {

SummarizeAllNotesNotifier::SummarizeAllNotesNotifier(Ref ref, QString minuteId)
    : StateNotifier(SummarizeAllNotesState{})
    , m_ref(std::move(ref))
    , m_minuteId(std::move(minuteId))
{
    // Opening the sheet starts the summary, once, right after the build.
    const AliveToken alive = m_alive.token();
    // The zero timer fires from the event loop, after the constructor has returned. The notifier
    // may be destroyed before that, hence the token.
    QTimer::singleShot(0, [this, alive] {
        if (alive)
            startDetached(summarize());
    });
}

SummarizeAllNotesNotifier::~SummarizeAllNotesNotifier()
{
    if (m_stream)
        m_stream->dispose();
}

// Creates the controller once and reuses it for later runs. The callbacks are passed by position
// (text, complete, failed, restarted), so their order must match the fields of the callback
// struct.
SummaryStreamController &SummarizeAllNotesNotifier::stream()
{
    if (!m_stream) {
        const AliveToken alive = m_alive.token();
        m_stream = makeSessionSummaryStream(m_ref, m_minuteId,
                                            {[this, alive](const QString &text) {
                                                 if (alive)
                                                     onText(text);
                                             },
                                             [this, alive](SummaryCompleteness completeness) {
                                                 if (alive)
                                                     onComplete(completeness);
                                             },
                                             [this, alive] {
                                                 if (alive)
                                                     onFailed();
                                             },
                                             [this, alive] {
                                                 if (alive)
                                                     onRestarted();
                                             }});
    }
    return *m_stream;
}

// Can be called again after a failure or for a new summary: it first clears the old text, flags
// and error.
QCoro::Task<> SummarizeAllNotesNotifier::summarize()
{
    // Blocks a second run while the stream is starting or the request is pending. Later text
    // deliveries are not covered, because the flag is cleared once the request returns.
    if (m_inFlight)
        co_return;
    m_inFlight = true;
    const AliveToken alive = m_alive.token();
    SummarizeAllNotesState next = state();
    next.phase = SummarizePhase::summarizing;
    next.summary.clear();
    next.isStreaming = false;
    next.mayBeIncomplete = false;
    next.error.reset();
    setState(std::move(next));

    auto starting = stream().start();
    const bool started = co_await std::move(starting);
    if (!alive)
        co_return;
    // Without a running stream no summary is requested. The phase alone reports this failure, as
    // there is no message to show.
    if (!started) {
        m_inFlight = false;
        SummarizeAllNotesState failed = state();
        failed.phase = SummarizePhase::failed;
        setState(std::move(failed));
        co_return;
    }
    const std::shared_ptr<MeetingMinuteRepository> repository =
        m_ref.read(meetingMinuteRepositoryProvider);
    const std::optional<QString> templateId = m_ref.read(currentMeetingMinuteTemplateIdProvider);
    auto asking = repository->summarize(m_minuteId, templateId);
    const VoidResult asked = co_await std::move(asking);
    if (!alive)
        co_return;
    // Cleared before the result is examined, so both success and failure leave the way open for
    // another run.
    m_inFlight = false;
    if (const Failure *failure = asked.failure()) {
        // The request failed, so the stream started for it is stopped too.
        stream().stop();
        SummarizeAllNotesState failed = state();
        failed.phase = SummarizePhase::failed;
        failed.error = failure->message;
        setState(std::move(failed));
        co_return;
    }
    // Starts the watch for a silent stream only once the request has been accepted.
    stream().armWatchdog();
}

// Sends the summary exactly as the state holds it, without trimming. A call while another save is
// running returns without effect.
QCoro::Task<> SummarizeAllNotesNotifier::save()
{
    if (state().isSaving)
        co_return;
    const AliveToken alive = m_alive.token();
    SummarizeAllNotesState saving = state();
    saving.isSaving = true;
    saving.error.reset();
    setState(std::move(saving));
    const std::shared_ptr<MeetingMinuteRepository> repository =
        m_ref.read(meetingMinuteRepositoryProvider);
    auto storing = repository->saveSummary(m_minuteId, state().summary);
    const VoidResult stored = co_await std::move(storing);
    if (!alive)
        co_return;
    // Takes a fresh copy because text may have arrived during the wait; reusing the earlier copy
    // would undo it.
    SummarizeAllNotesState next = state();
    next.isSaving = false;
    if (const Failure *failure = stored.failure()) {
        next.error = failure->message;
        setState(std::move(next));
        co_return;
    }
    // Done after a successful store only, so that the detail is built anew with the stored
    // summary.
    m_ref.container().invalidate(meetingMinuteDetailProvider(m_minuteId));
    next.saved = true;
    setState(std::move(next));
}

// The delivered text replaces the previous one, so it is not joined to what is already there.
// Streaming stays on until completion, failure or a restart.
void SummarizeAllNotesNotifier::onText(const QString &text)
{
    SummarizeAllNotesState next = state();
    next.phase = SummarizePhase::ready;
    next.summary = text;
    next.isStreaming = true;
    next.mayBeIncomplete = false;
    next.error.reset();
    setState(std::move(next));
}

void SummarizeAllNotesNotifier::onComplete(SummaryCompleteness completeness)
{
    // Ignores a completion that comes before any text or after a failure, which would otherwise
    // alter the flags of a run with no summary.
    if (state().phase != SummarizePhase::ready)
        return;
    SummarizeAllNotesState next = state();
    next.isStreaming = false;
    // An end that was not confirmed keeps the text but marks it as possibly cut short.
    next.mayBeIncomplete = completeness == SummaryCompleteness::unconfirmed;
    setState(std::move(next));
}

// Drops partial text together with the phase change, so a failed run leaves no summary behind.
void SummarizeAllNotesNotifier::onFailed()
{
    devLog(lcMeetingMinuteState(), u"SummarizeAllNotes",
           u"summary stream failed for "_s + m_minuteId);
    SummarizeAllNotesState next = state();
    next.phase = SummarizePhase::failed;
    next.summary.clear();
    next.isStreaming = false;
    next.mayBeIncomplete = false;
    setState(std::move(next));
}

// Returns to the waiting phase with empty text, and the next delivery makes the summary ready
// again.
void SummarizeAllNotesNotifier::onRestarted()
{
    SummarizeAllNotesState next = state();
    next.phase = SummarizePhase::summarizing;
    next.summary.clear();
    next.isStreaming = false;
    next.mayBeIncomplete = false;
    setState(std::move(next));
}

// Keyed by the minute id, so users of the same minute share one notifier and one run; it is
// disposed of automatically once unused.
const NotifierProviderFamily<SummarizeAllNotesNotifier, QString> summarizeAllNotesNotifierProvider{
    [](Ref &ref, const QString &minuteId) {
        return std::make_unique<SummarizeAllNotesNotifier>(ref, minuteId);
    },
    ProviderOptions{.autoDispose = true, .name = "summarizeAllNotesNotifierProvider"}};

} // namespace tavrin
