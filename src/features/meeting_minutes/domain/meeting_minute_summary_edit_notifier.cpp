/*
 * Sends a hand-edited summary to the repository by handing the base notifier a small send
 * function. The base supplies the busy check, the state changes and the detail reload, so this
 * code chooses just the repository call. The provider family builds one notifier per minute id.
 */
#include "features/meeting_minutes/domain/meeting_minute_summary_edit_notifier.h"

#include "features/meeting_minutes/domain/meeting_minute_repository.h"

namespace tavrin {

MeetingMinuteSummaryEditNotifier::MeetingMinuteSummaryEditNotifier(Ref ref, QString minuteId)
    : MinuteTextEditNotifier(std::move(ref), std::move(minuteId))
{
}

QCoro::Task<> MeetingMinuteSummaryEditNotifier::save(QString text)
{
    // The text is captured by value because the send function is kept in the suspended save. The
    // lambda is not a coroutine itself; it returns the repository's task, which takes its own copy
    // of the text.
    auto saving = runSave([text](MeetingMinuteRepository &repository, QString id) {
        return repository.editSummary(std::move(id), text);
    });
    co_await std::move(saving);
}

const NotifierProviderFamily<MeetingMinuteSummaryEditNotifier, QString>
    meetingMinuteSummaryEditProvider{
        [](Ref &ref, const QString &minuteId) {
            return std::make_unique<MeetingMinuteSummaryEditNotifier>(ref, minuteId);
        },
        ProviderOptions{.autoDispose = true, .name = "meetingMinuteSummaryEditProvider"}};

} // namespace tavrin
