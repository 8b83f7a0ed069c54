#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"

#include <QString>

#include <optional>

namespace tavrin {

struct SummaryEditState {
    bool isSaving = false;
    std::optional<QString> error;
    bool saved = false;

    bool operator==(const SummaryEditState &) const = default;
};

/// Saves a summary edited by hand; the minute's detail reloads after it.
class MeetingMinuteSummaryEditNotifier final : public StateNotifier<SummaryEditState> {
public:
    MeetingMinuteSummaryEditNotifier(Ref ref, QString minuteId);

    /// Ignored while a save runs.
    QCoro::Task<> save(QString text);
    void clearError();

private:
    Ref m_ref;
    QString m_minuteId;
    AliveGuard m_alive;
};

/// Fresh for every opening of the edit sheet.
extern const NotifierProviderFamily<MeetingMinuteSummaryEditNotifier, QString>
    meetingMinuteSummaryEditProvider;

} // namespace tavrin
