/*
 * Converts a role between the service's JSON, the in-memory RoleDetail and the stored Role.
 * Reading JSON gives either a complete detail or nothing, since a reading error in any field
 * discards the rest. The stored form has optional fields, which are filled with empty values on
 * the way in.
 */
#include "features/roles/domain/role_detail.h"

#include "features/roles/domain/role_json.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {

std::optional<RoleDetail> RoleDetail::fromJson(const QJsonObject &json)
{
    try {
        RoleDetail detail;
        detail.id = role_json::lenientText(json, u"id"_s);
        detail.name = role_json::lenientText(json, u"name"_s);
        detail.slug = role_json::lenientText(json, u"slug"_s);
        detail.permissions = role_json::textList(json, u"permissions"_s);
        detail.systemType = role_json::optionalText(json, u"system_type"_s);
        return detail;
    } catch (const role_json::RoleJsonError &) {
        return std::nullopt;
    }
}

QJsonObject RoleDetail::toJson() const
{
    return QJsonObject{{u"id"_s, id},
                       {u"name"_s, name},
                       {u"slug"_s, slug},
                       {u"permissions"_s, QJsonArray::fromStringList(permissions)},
                       {u"system_type"_s, role_json::textOrNull(systemType)}};
}

// Missing texts and permissions become empty, but a missing system type stays missing. A stored
// role without a name therefore comes back from toStoredRole with an empty name, not an absent
// one.
RoleDetail RoleDetail::fromStoredRole(const Role &role)
{
    return RoleDetail{role.id.value_or(QString()), role.name.value_or(QString()),
                      role.slug.value_or(QString()), role.permissions.value_or(QStringList()),
                      role.systemType};
}

Role RoleDetail::toStoredRole() const
{
    // The values are positional, and Role takes the system type before the permissions, the
    // reverse of RoleDetail.
    return Role{id, name, slug, systemType, permissions};
}

QString RoleDetail::toString() const
{
    return u"RoleDetail(id: "_s + id + u", name: "_s + name + u", slug: "_s + slug +
           u", permissions: ["_s + permissions.join(u", "_s) + u"], systemType: "_s +
           systemType.value_or(u"null"_s) + u")"_s;
}

bool RoleDetail::operator==(const RoleDetail &other) const
{
    return id == other.id && name == other.name && slug == other.slug &&
           systemType == other.systemType && role_json::sameSlugs(permissions, other.permissions);
}

} // namespace tavrin
