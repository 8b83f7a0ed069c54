#pragma once

namespace tavrin {

class AreaRegistry;

/// The companies area's rows: the Company tab's list, the company's
/// "chatting_policy" settings category, the first company's page, the
/// company menu's list and policy rows, the company-list router and the
/// list's recovery.
void addCompanyRows(AreaRegistry &rows);

} // namespace tavrin
