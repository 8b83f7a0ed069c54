#pragma once

namespace tavrin {

class AreaRegistry;

/// The members area's rows: the "member_list" settings category (the
/// company's people).
void addMemberRows(AreaRegistry &rows);

} // namespace tavrin
