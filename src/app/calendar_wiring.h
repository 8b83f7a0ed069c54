#pragma once

namespace tavrin {

class AreaRegistry;

/// The calendar area's rows: the link router on the user's channel.
void addCalendarRows(AreaRegistry &rows);

} // namespace tavrin
