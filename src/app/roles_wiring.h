#pragma once

namespace tavrin {

class AreaRegistry;

/// The roles area's rows: the "role_permission" settings category (the
/// company's roles, for holders of "view_roles") and the permission router.
void addRolesRows(AreaRegistry &rows);

} // namespace tavrin
