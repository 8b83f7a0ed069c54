#pragma once

#include "core/async/alive_guard.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tavrin {

class MeetingMinuteRepository;

/// A text of a minute edited by hand and being saved.
struct MinuteTextEditState {
    bool isSaving = false;
    std::optional<QString> error;
    bool saved = false;

    bool operator==(const MinuteTextEditState &) const = default;
};

/// What the summary and transcript editors share: one save at a time, the
/// failure's message kept until cleared, and the minute's detail reloaded
/// after a save the service took.
class MinuteTextEditNotifier : public StateNotifier<MinuteTextEditState> {
public:
    void clearError();

protected:
    using Send = std::function<QCoro::Task<VoidResult>(MeetingMinuteRepository &, QString)>;

    MinuteTextEditNotifier(Ref ref, QString minuteId);
    /// Ignored while a save runs; `send` gets the repository and the minute id.
    QCoro::Task<> runSave(Send send);

private:
    Ref m_ref;
    QString m_minuteId;
    AliveGuard m_alive;
};

} // namespace tavrin
