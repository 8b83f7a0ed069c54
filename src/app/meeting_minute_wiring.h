#pragma once

#include "core/state/override.h"

#include <QString>

#include <vector>

namespace tavrin {

class AreaRegistry;

/// The meeting-minutes area's rows: its check coordinator, its router on the
/// user's channel, its cached minutes' cleaner, and the recorder's transcript
/// drafts (cleared with the local work; the sign-out asks about them), and
/// its tab's calendar page.
void addMeetingMinuteRows(AreaRegistry &rows);

/// The minute list's repository on `baseUrl` (DEFAULT_URL) and its check.
[[nodiscard]] std::vector<Override> meetingMinuteOverrides(QString baseUrl);

} // namespace tavrin
