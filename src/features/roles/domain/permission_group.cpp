/*
 * Reads the permission catalogue from JSON, writes it back and compares it.
 * PermissionGroup::fromJson is the entry point: it reads sub-groups and their items through local
 * helpers that throw on bad input, and turns that exception into an empty optional. The toJson
 * methods use the same keys as the readers. Equality works from the items upwards, ignoring order
 * within both nested lists.
 */
#include "features/roles/domain/permission_group.h"

#include "features/roles/domain/role_json.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Reading errors are not caught here or in readPermissionSubGroup; they unwind to
// PermissionGroup::fromJson, so one bad item drops its whole group.
PermissionItem readPermissionItem(const QJsonObject &json)
{
    PermissionItem item;
    item.id = role_json::requiredText(json, u"id"_s);
    item.name = role_json::requiredText(json, u"name"_s);
    item.slug = role_json::requiredText(json, u"slug"_s);
    item.owner = role_json::flag(json, u"owner"_s);
    item.bod = role_json::flag(json, u"bod"_s);
    item.management = role_json::flag(json, u"management"_s);
    item.supervisor = role_json::flag(json, u"supervisor"_s);
    item.staff = role_json::flag(json, u"staff"_s);
    item.contractor = role_json::flag(json, u"contractor"_s);
    item.entry = role_json::flag(json, u"entry"_s);
    return item;
}

PermissionSubGroup readPermissionSubGroup(const QJsonObject &json)
{
    PermissionSubGroup sub;
    sub.name = role_json::requiredText(json, u"name"_s);
    for (const QJsonObject &item : role_json::requiredObjects(json, u"permissions"_s))
        sub.permissions.append(readPermissionItem(item));
    return sub;
}

// Compares lists without repeated entries regardless of order: [a, b] equals [b, a]. The size
// check is needed because the loop only proves that `b` is contained in `a`. Each entry is
// searched for linearly, so the cost grows with the square of the size.
template <class T>
bool sameMembers(const QList<T> &a, const QList<T> &b)
{
    if (a.size() != b.size())
        return false;
    for (const T &entry : b) {
        if (!a.contains(entry))
            return false;
    }
    return true;
}

} // namespace

QJsonObject PermissionItem::toJson() const
{
    return QJsonObject{{u"id"_s, id},
                       {u"name"_s, name},
                       {u"slug"_s, slug},
                       {u"owner"_s, owner},
                       {u"bod"_s, bod},
                       {u"management"_s, management},
                       {u"supervisor"_s, supervisor},
                       {u"staff"_s, staff},
                       {u"contractor"_s, contractor},
                       {u"entry"_s, entry}};
}

// Picks the flag whose name equals the type's key exactly, including case. With `supervisor` set,
// the key "supervisor" gives true and "Supervisor" gives false.
bool PermissionItem::isDefaultFor(const std::optional<SystemRoleType> &type) const
{
    if (!type)
        return false;
    const QString &key = type->key;
    if (key == u"owner"_s)
        return owner;
    if (key == u"bod"_s)
        return bod;
    if (key == u"management"_s)
        return management;
    if (key == u"supervisor"_s)
        return supervisor;
    if (key == u"staff"_s)
        return staff;
    if (key == u"contractor"_s)
        return contractor;
    if (key == u"entry"_s)
        return entry;
    return false;
}

bool PermissionItem::operator==(const PermissionItem &other) const
{
    // Two items that differ only in their defaults are equal, so comparing catalogues does not
    // reveal a changed default.
    return id == other.id && name == other.name && slug == other.slug;
}

QJsonObject PermissionSubGroup::toJson() const
{
    QJsonArray items;
    for (const PermissionItem &item : permissions)
        items.append(item.toJson());
    return QJsonObject{{u"name"_s, name}, {u"permissions"_s, items}};
}

bool PermissionSubGroup::operator==(const PermissionSubGroup &other) const
{
    return name == other.name && sameMembers(permissions, other.permissions);
}

// An empty result here makes the data source refuse the whole catalogue, not just this group.
std::optional<PermissionGroup> PermissionGroup::fromJson(const QJsonObject &json)
{
    try {
        PermissionGroup group;
        group.name = role_json::requiredText(json, u"name"_s);
        for (const QJsonObject &sub : role_json::requiredObjects(json, u"sub_groups"_s))
            group.subGroups.append(readPermissionSubGroup(sub));
        return group;
    } catch (const role_json::RoleJsonError &) {
        return std::nullopt;
    }
}

QJsonObject PermissionGroup::toJson() const
{
    QJsonArray subs;
    for (const PermissionSubGroup &sub : subGroups)
        subs.append(sub.toJson());
    return QJsonObject{{u"name"_s, name}, {u"sub_groups"_s, subs}};
}

// Returns a flat list built anew on each call; sub-groups without items add nothing.
QList<PermissionItem> PermissionGroup::allPermissions() const
{
    QList<PermissionItem> items;
    for (const PermissionSubGroup &sub : subGroups)
        items.append(sub.permissions);
    return items;
}

bool PermissionGroup::operator==(const PermissionGroup &other) const
{
    return name == other.name && sameMembers(subGroups, other.subGroups);
}

} // namespace tavrin
