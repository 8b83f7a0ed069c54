#pragma once

namespace tavrin {

class AreaRegistry;

/// The meeting-minutes area's rows: its check coordinator, its router on the
/// user's channel, its cached minutes' cleaner, and the recorder's transcript
/// drafts (cleared with the local work; the sign-out asks about them). Its
/// tab shows the empty page until the minutes page exists.
void addMeetingMinuteRows(AreaRegistry &rows);

} // namespace tavrin
