#pragma once

#include "features/organization_chart/domain/department.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// Walks over a department list as the service sent it. The list may hold
/// a cycle in its parents or two departments with one id: every walk keeps
/// a visited set, so each finishes and counts a department once.
namespace organization_tree {

/// The first department with that id, or nullptr.
[[nodiscard]] const Department *find(const QList<Department> &departments, const QString &id);
/// The departments whose parent is `id`, in the service's order.
[[nodiscard]] QList<Department> childrenOf(const QList<Department> &departments, const QString &id);
/// The departments below `id` on all levels, each once; `id` itself is not
/// counted, even when a cycle leads back to it.
[[nodiscard]] int descendantCount(const QList<Department> &departments, const QString &id);
/// The names from the top-level ancestor down to the department `fromId`,
/// following parents through the list; stops at an id that is not in the
/// list or that was met before.
[[nodiscard]] QStringList namesUpFrom(const QList<Department> &departments,
                                      const std::optional<QString> &fromId);

} // namespace organization_tree

} // namespace tavrin
