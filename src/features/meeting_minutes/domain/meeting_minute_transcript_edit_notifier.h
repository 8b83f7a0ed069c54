#pragma once

#include "core/state/notifier_provider.h"
#include "features/meeting_minutes/domain/minute_text_edit_notifier.h"

namespace tavrin {

using TranscriptEditState = MinuteTextEditState;

/// Saves a transcript edited by hand with the recording's length; the
/// minute's detail reloads after it.
class MeetingMinuteTranscriptEditNotifier final : public MinuteTextEditNotifier {
public:
    MeetingMinuteTranscriptEditNotifier(Ref ref, QString minuteId);

    /// Ignored while a save runs; `recordingSeconds` in whole seconds.
    QCoro::Task<> save(qint64 recordingSeconds, QString text);
};

/// Fresh for every opening of the edit sheet.
extern const NotifierProviderFamily<MeetingMinuteTranscriptEditNotifier, QString>
    meetingMinuteTranscriptEditProvider;

/// The text of a fresh recording's transcription while it is edited.
struct EditTranscriptionState {
    QString text;

    [[nodiscard]] bool canConfirm() const { return !text.trimmed().isEmpty(); }
    bool operator==(const EditTranscriptionState &) const = default;
};

} // namespace tavrin
