#pragma once

#include "core/state/future_provider.h"
#include "features/organization_chart/domain/department.h"

#include <QList>
#include <QString>

namespace tavrin {

/// The members of a department for its detail sheet: the ids of the
/// service's detail (the organisation list's when the detail fails),
/// resolved against the company's active roster, whose names and photos win
/// over the detail's; an id neither knows is a "?" row. Nothing is asked of
/// the roster without ids. Never fails; disposed when unwatched.
extern const FutureProvider<QList<DepartmentMember>>::family<QString> departmentMembersProvider;

/// The row of a member nobody describes.
[[nodiscard]] DepartmentMember unknownDepartmentMember(const QString &id);

} // namespace tavrin
