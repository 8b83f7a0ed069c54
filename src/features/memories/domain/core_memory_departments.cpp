#include "features/memories/domain/core_memory_departments.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace tavrin {

QList<Department> orderDepartmentsDepthFirst(const QList<Department> &departments)
{
    // Children by parent id in the given order; the empty key holds the top level.
    QHash<QString, QList<int>> children;
    for (int i = 0; i < departments.size(); ++i)
        children[departments.at(i).parentId.value_or(QString())].append(i);
    QList<Department> ordered;
    ordered.reserve(departments.size());
    QSet<QString> output;
    // An explicit stack: a deep or cyclic list cannot overflow the call stack.
    const auto walk = [&](int start) {
        QList<int> stack{start};
        while (!stack.isEmpty()) {
            const Department &department = departments.at(stack.takeLast());
            if (output.contains(department.id))
                continue;
            output.insert(department.id);
            ordered.append(department);
            const QList<int> below = children.value(department.id);
            for (auto it = below.crbegin(); it != below.crend(); ++it)
                stack.append(*it);
        }
    };
    for (int index : children.value(QString()))
        walk(index);
    for (int i = 0; i < departments.size(); ++i)
        walk(i);
    return ordered;
}

bool departmentMatchesSearch(const Department &department, const QString &search)
{
    const QString needle = search.trimmed().toLower();
    return needle.isEmpty() || department.name.toLower().contains(needle);
}

} // namespace tavrin
