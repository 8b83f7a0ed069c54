#pragma once

#include "features/organization_chart/domain/department.h"

#include <QList>
#include <QString>

namespace tavrin {

/// Departments in tree order: each top-level one in the given order followed
/// by everything under it, depth first; then, in the given order, those whose
/// parent is not in the list (with what lies under them). Each id comes out
/// once, so repeated ids and parent cycles neither repeat nor loop.
[[nodiscard]] QList<Department> orderDepartmentsDepthFirst(const QList<Department> &departments);

/// Whether a department's lower-cased name holds the trimmed, lower-cased
/// search text; every department for an empty one.
[[nodiscard]] bool departmentMatchesSearch(const Department &department, const QString &search);

} // namespace tavrin
