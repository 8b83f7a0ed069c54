/*
 * Sends a hand-edited transcript, together with the recording length, through the base notifier's
 * save sequence. The base handles the busy check, the resulting state and the detail reload, and
 * this code binds the two values to the repository call. The provider family keeps one notifier
 * per minute id.
 */
#include "features/meeting_minutes/domain/meeting_minute_transcript_edit_notifier.h"

#include "features/meeting_minutes/domain/meeting_minute_repository.h"

namespace tavrin {

MeetingMinuteTranscriptEditNotifier::MeetingMinuteTranscriptEditNotifier(Ref ref, QString minuteId)
    : MinuteTextEditNotifier(std::move(ref), std::move(minuteId))
{
}

QCoro::Task<> MeetingMinuteTranscriptEditNotifier::save(qint64 recordingSeconds, QString text)
{
    // Length and text are captured by value, since the send function is stored and may outlive the
    // caller's arguments while the save is suspended.
    auto saving =
        runSave([recordingSeconds, text](MeetingMinuteRepository &repository, QString id) {
            return repository.saveTranscript(std::move(id), recordingSeconds, text);
        });
    co_await std::move(saving);
}

const NotifierProviderFamily<MeetingMinuteTranscriptEditNotifier, QString>
    meetingMinuteTranscriptEditProvider{
        [](Ref &ref, const QString &minuteId) {
            return std::make_unique<MeetingMinuteTranscriptEditNotifier>(ref, minuteId);
        },
        ProviderOptions{.autoDispose = true, .name = "meetingMinuteTranscriptEditProvider"}};

} // namespace tavrin
