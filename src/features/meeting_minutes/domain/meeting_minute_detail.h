#pragma once

#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "features/meeting_minutes/domain/meeting_minute.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

/// One minute as the service holds it now, by id; dropped when nothing shows
/// it. Saving a summary or a transcript invalidates it so that open views reload.
extern const FutureProvider<MeetingMinute>::family<QString> meetingMinuteDetailProvider;

/// Whether the signed-in user owns the current company (the composition
/// sets it from the session); false by default.
extern const Provider<bool> meetingMinuteViewerIsOwnerProvider;

/// Who may edit a minute's transcript and summary and have all its key
/// notes summarised: the company's owner, else the minute's creator.
[[nodiscard]] bool viewerCanGenerateAllNote(const std::optional<QString> &viewerId,
                                            bool viewerIsOwner, const MeetingMinute &minute);

/// The members whose key note is not blank, in the minute's order.
[[nodiscard]] QList<MeetingMinuteMember> membersWithKeyNote(const MeetingMinute &minute);

/// The members who have not submitted their key note (a draft or no status),
/// whatever they wrote, in the minute's order.
[[nodiscard]] QList<MeetingMinuteMember> draftMembersOf(const MeetingMinute &minute);

} // namespace tavrin
