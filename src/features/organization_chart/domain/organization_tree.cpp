/*
 * Answers questions about a flat department list in which each entry names its parent by id. No
 * tree is kept between calls: lookups scan the list, and descendantCount() builds a temporary
 * index. Parents may form a cycle, so both multi-level walks remember the ids they have met.
 */
#include "features/organization_chart/domain/organization_tree.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <deque>

namespace tavrin::organization_tree {

const Department *find(const QList<Department> &departments, const QString &id)
{
    for (const Department &department : departments) {
        if (department.id == id)
            return &department;
    }
    return nullptr;
}

QList<Department> childrenOf(const QList<Department> &departments, const QString &id)
{
    QList<Department> children;
    for (const Department &department : departments) {
        if (department.parentId == id)
            children.append(department);
    }
    // Orders siblings by createdAt; the stable sort leaves equal times in list order.
    std::stable_sort(
        children.begin(), children.end(),
        [](const Department &a, const Department &b) { return a.createdAt < b.createdAt; });
    return children;
}

int descendantCount(const QList<Department> &departments, const QString &id)
{
    QHash<QString, QStringList> childIds;
    for (const Department &department : departments) {
        if (department.parentId)
            childIds[*department.parentId].append(department.id);
    }
    // Seeding the set with the start id keeps a cycle from counting it: with A under B and B under
    // A, the count from A is 1.
    QSet<QString> seen{id};
    std::deque<QString> queue{id};
    int count = 0;
    while (!queue.empty()) {
        const QString next = queue.front();
        queue.pop_front();
        for (const QString &child : childIds.value(next)) {
            if (seen.contains(child))
                continue;
            seen.insert(child);
            ++count;
            queue.push_back(child);
        }
    }
    return count;
}

QStringList namesUpFrom(const QList<Department> &departments, const std::optional<QString> &fromId)
{
    QStringList names;
    QSet<QString> seen;
    std::optional<QString> id = fromId;
    while (id && !seen.contains(*id)) {
        seen.insert(*id);
        const Department *department = find(departments, *id);
        if (!department)
            break;
        // Prepending while climbing puts the topmost name first.
        names.prepend(department->name);
        id = department->parentId;
    }
    return names;
}

} // namespace tavrin::organization_tree
