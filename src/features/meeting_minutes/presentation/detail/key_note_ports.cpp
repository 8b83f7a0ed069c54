/*
 * Defines the providers through which views open the key-note editor and the translation picker:
 * the editor has a working default, while the picker must be supplied by an override.
 */
#include "features/meeting_minutes/presentation/detail/key_note_ports.h"

#include "core/state/required_override.h"
#include "features/meeting_minutes/presentation/detail/meeting_key_note_sheet.h"

namespace tavrin {

const Provider<MeetingKeyNoteSheetOpener> meetingKeyNoteSheetProvider{
    [](Ref &) -> MeetingKeyNoteSheetOpener { return &showMeetingKeyNoteSheet; },
    {.name = "meetingKeyNoteSheetProvider"}};

const Provider<MeetingMinuteTranslateOpener> meetingMinuteTranslateProvider{
    mustBeOverridden<MeetingMinuteTranslateOpener>("meetingMinuteTranslateProvider")};

} // namespace tavrin
