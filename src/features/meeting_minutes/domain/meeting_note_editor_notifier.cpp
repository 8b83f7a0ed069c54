/*
 * Drives the editor of the user's own note as a small state machine: loading, idle, saving a draft
 * or submitting. Construction starts the load, and both save entry points go through one private
 * coroutine that differs just by status. Each coroutine takes an alive token before it suspends
 * and checks it on resuming, because the notifier may be destroyed meanwhile.
 */
#include "features/meeting_minutes/domain/meeting_note_editor_notifier.h"

#include "core/async/detached_task.h"

namespace tavrin {

MeetingNoteEditorNotifier::MeetingNoteEditorNotifier(
    std::shared_ptr<MeetingNoteRepository> repository, QString minuteId)
    : StateNotifier(MeetingNoteEditorState{})
    , m_repository(std::move(repository))
    , m_minuteId(std::move(minuteId))
{
    // Started in the constructor body, when the repository, the minute id and the alive guard
    // already exist; the coroutine uses all three.
    startDetached(load());
}

MeetingNoteEditorNotifier::~MeetingNoteEditorNotifier() = default;

QCoro::Task<> MeetingNoteEditorNotifier::load()
{
    const AliveToken alive = m_alive.token();
    auto reading = m_repository->getMyNote(m_minuteId);
    const Result<MeetingNote> note = co_await std::move(reading);
    // Once the token is dead, no member may be touched, so this check must come before any use of
    // the state.
    if (!alive)
        co_return;
    // The state is read again after the wait instead of being kept from before, so an error
    // cleared meanwhile is not lost.
    MeetingNoteEditorState next = state();
    next.isLoading = false;
    next.loaded = true;
    if (const Failure *failure = note.failure())
        next.error = failure->message;
    else
        next.initialContent = note.data()->keyNote;
    setState(std::move(next));
}

QCoro::Task<> MeetingNoteEditorNotifier::saveDraft(QString text)
{
    co_await save(std::move(text), MeetingNoteStatus::draft);
}

QCoro::Task<> MeetingNoteEditorNotifier::submit(QString text)
{
    co_await save(std::move(text), MeetingNoteStatus::submitted);
}

QCoro::Task<> MeetingNoteEditorNotifier::save(QString text, MeetingNoteStatus status)
{
    const MeetingNoteEditorState &now = state();
    // A refused save returns without changing the state or reporting an error, and its text is not
    // queued.
    if (now.isLoading || now.isSavingDraft || now.isSubmitting)
        co_return;
    const AliveToken alive = m_alive.token();
    // Copied before the state is replaced, as `now` is a reference into the notifier. For a draft,
    // just isSavingDraft becomes true, and the last error and saved status are dropped.
    MeetingNoteEditorState busy = now;
    busy.isSavingDraft = status == MeetingNoteStatus::draft;
    busy.isSubmitting = status == MeetingNoteStatus::submitted;
    busy.error.reset();
    busy.savedStatus.reset();
    setState(std::move(busy));
    auto saving = m_repository->saveMyNote(std::move(text), m_minuteId, status);
    const Result<MeetingNote> saved = co_await std::move(saving);
    if (!alive)
        co_return;
    // Both flags are cleared on success and on failure; one left set would block every later save.
    MeetingNoteEditorState next = state();
    next.isSavingDraft = false;
    next.isSubmitting = false;
    if (const Failure *failure = saved.failure())
        next.error = failure->message;
    else
        next.savedStatus = status;
    setState(std::move(next));
}

void MeetingNoteEditorNotifier::clearError()
{
    MeetingNoteEditorState next = state();
    next.error.reset();
    setState(std::move(next));
}

const NotifierProviderFamily<MeetingNoteEditorNotifier, QString> meetingNoteEditorProvider{
    [](Ref &ref, const QString &minuteId) {
        return std::make_unique<MeetingNoteEditorNotifier>(ref.watch(meetingNoteRepositoryProvider),
                                                           minuteId);
    },
    ProviderOptions{.autoDispose = true, .name = "meetingNoteEditorProvider"}};

} // namespace tavrin
