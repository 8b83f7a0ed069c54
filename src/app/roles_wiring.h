#pragma once

#include "core/state/async_value.h"
#include "features/auth/domain/company.h"
#include "features/roles/domain/role_detail.h"

#include <QSet>
#include <QString>

#include <optional>

namespace tavrin {

class AreaRegistry;
struct SessionState;

/// Whether the main layout waits for the current role: only while it loads
/// and no role stored with the session's current company carries
/// permissions to stand in.
[[nodiscard]] bool roleGateWaits(const AsyncValue<std::optional<RoleDetail>> &role,
                                 bool storedRoleHasPermissions);

/// The permissions the sidebar offers tabs by: the fetched role's `fetched`
/// set or, while that is empty, the role stored with the company that
/// applies (the session's entry with `current`'s id, else the session's own
/// current company).
[[nodiscard]] QSet<QString> sidebarPermissions(const QSet<QString> &fetched,
                                               const SessionState &session,
                                               const std::optional<Company> &current);

/// The roles area's rows: the "role_permission" settings category (the
/// company's roles, for holders of "view_roles"), the permission router, the
/// main layout's wait for the role, the permissions the sidebar offers tabs
/// by, and the role as a live channel (a failed fetch pauses live updates
/// and is read again once the service is back).
void addRolesRows(AreaRegistry &rows);

} // namespace tavrin
