#pragma once

namespace tavrin {

class AreaRegistry;

/// The companies area's rows: the Company tab's list and the company's
/// "chatting_policy" settings category, and the company-list router.
void addCompanyRows(AreaRegistry &rows);

} // namespace tavrin
