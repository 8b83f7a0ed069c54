/*
 * Converts the user's own key note between the service's JSON and its value type, and declares the
 * provider through which the note repository is reached.
 */
#include "features/meeting_minutes/domain/meeting_note.h"

#include "core/state/required_override.h"
#include "features/meeting_minutes/domain/minute_json.h"

using namespace Qt::StringLiterals;

namespace tavrin {

QString meetingNoteStatusToApi(MeetingNoteStatus status)
{
    return status == MeetingNoteStatus::submitted ? u"submitted"_s : u"draft"_s;
}

std::optional<MeetingNote> MeetingNote::fromJson(const QJsonObject &object)
{
    // The note may arrive wrapped in "data" or bare. When "data" is missing or not an object, the
    // members are read from the outer object.
    const QJsonValue data = object.value(u"data"_s);
    const QJsonObject note = data.isObject() ? data.toObject() : object;
    std::optional<QString> keyNote;
    std::optional<QString> status;
    if (!readOptionalJsonText(note, u"key_note"_s, keyNote) ||
        !readOptionalJsonText(note, u"status"_s, status))
        return std::nullopt;
    return MeetingNote{keyNote.value_or(QString()),
                       status ? meetingNoteStatusFromApi(*status) : std::nullopt};
}

MeetingNoteRepository::~MeetingNoteRepository() = default;

// The default is a placeholder, so an override has to be installed before this provider is first
// read.
const Provider<std::shared_ptr<MeetingNoteRepository>> meetingNoteRepositoryProvider{
    mustBeOverridden<std::shared_ptr<MeetingNoteRepository>>("meetingNoteRepositoryProvider")};

} // namespace tavrin
