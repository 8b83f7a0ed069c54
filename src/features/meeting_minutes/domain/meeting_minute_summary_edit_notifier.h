#pragma once

#include "core/state/notifier_provider.h"
#include "features/meeting_minutes/domain/minute_text_edit_notifier.h"

namespace tavrin {

using SummaryEditState = MinuteTextEditState;

/// Saves a summary edited by hand; the minute's detail reloads after it.
class MeetingMinuteSummaryEditNotifier final : public MinuteTextEditNotifier {
public:
    MeetingMinuteSummaryEditNotifier(Ref ref, QString minuteId);

    /// Ignored while a save runs.
    QCoro::Task<> save(QString text);
};

/// Fresh for every opening of the edit sheet.
extern const NotifierProviderFamily<MeetingMinuteSummaryEditNotifier, QString>
    meetingMinuteSummaryEditProvider;

} // namespace tavrin
