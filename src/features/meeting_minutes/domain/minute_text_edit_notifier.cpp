/*
 * Runs the save sequence shared by the text editors: refuse when busy, mark as saving, call the
 * supplied send function, then publish the outcome. The alive token guards everything after the
 * wait.
 */
#include "features/meeting_minutes/domain/minute_text_edit_notifier.h"

#include "features/meeting_minutes/domain/meeting_minute_detail.h"
#include "features/meeting_minutes/domain/meeting_minute_providers.h"

namespace tavrin {

MinuteTextEditNotifier::MinuteTextEditNotifier(Ref ref, QString minuteId)
    : StateNotifier(MinuteTextEditState{})
    , m_ref(std::move(ref))
    , m_minuteId(std::move(minuteId))
{
}

QCoro::Task<> MinuteTextEditNotifier::runSave(Send send)
{
    if (state().isSaving)
        co_return;
    const AliveToken alive = m_alive.token();
    // The earlier saved flag is carried through the wait; a failure then turns it off.
    setState({.isSaving = true, .error = std::nullopt, .saved = state().saved});
    // The local shared pointer keeps the repository alive during the wait, since the send function
    // gets a mere reference.
    const std::shared_ptr<MeetingMinuteRepository> repository =
        m_ref.read(meetingMinuteRepositoryProvider);
    auto saving = send(*repository, m_minuteId);
    const VoidResult saved = co_await std::move(saving);
    if (!alive)
        co_return;
    if (const Failure *failure = saved.failure()) {
        setState({.isSaving = false, .error = failure->message, .saved = false});
        co_return;
    }
    // The detail is invalidated before saved turns true, so a listener reacting to the flag finds
    // the old detail already marked stale.
    m_ref.container().invalidate(meetingMinuteDetailProvider(m_minuteId));
    setState({.isSaving = false, .error = std::nullopt, .saved = true});
}

void MinuteTextEditNotifier::clearError()
{
    MinuteTextEditState next = state();
    next.error.reset();
    setState(std::move(next));
}

} // namespace tavrin
