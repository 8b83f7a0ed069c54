#pragma once

#include "core/state/provider.h"
#include "core/types/result.h"
#include "features/meeting_minutes/domain/meeting_minute.h"

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

/// The service's word for a status ("draft", "submitted").
[[nodiscard]] QString meetingNoteStatusToApi(MeetingNoteStatus status);

/// The signed-in user's own key note of one minute: the text as the service
/// stores it (normally delta JSON) and its status, none before the first save.
struct MeetingNote {
    QString keyNote;
    std::optional<MeetingNoteStatus> status;

    /// Reads "key_note" and "status" (from "data" when that is an object);
    /// null or absent members take their defaults, an unknown status is none,
    /// and nullopt when either member has another JSON type.
    [[nodiscard]] static std::optional<MeetingNote> fromJson(const QJsonObject &object);

    bool operator==(const MeetingNote &) const = default;
};

/// The own key note on the service. A user without a note yet gets an empty
/// note, never an error.
class MeetingNoteRepository {
public:
    virtual ~MeetingNoteRepository();
    [[nodiscard]] virtual QCoro::Task<Result<MeetingNote>> getMyNote(QString minuteId) = 0;
    /// The note as the service stored it (the sent one when it answers no object).
    [[nodiscard]] virtual QCoro::Task<Result<MeetingNote>>
    saveMyNote(QString keyNote, QString minuteId, MeetingNoteStatus status) = 0;
};

/// Set by the composition: the service's own-note routes.
extern const Provider<std::shared_ptr<MeetingNoteRepository>> meetingNoteRepositoryProvider;

} // namespace tavrin
