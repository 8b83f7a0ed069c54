/*
 * Turns an entry of the role list from JSON into a value and back, and compares two entries.
 * Reading is all or nothing: the first unfit field throws inside the role_json readers, and the
 * single catch turns that into none. Writing uses the same keys and puts an explicit null for an
 * absent system type or deletion date, which the reader takes back as absent.
 */
#include "features/roles/domain/role_list_item.h"

#include "features/roles/domain/role_json.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {

std::optional<RoleListItem> RoleListItem::fromJson(const QJsonObject &json)
{
    try {
        // The values fill the members by position, so this order must follow the declaration;
        // swapping two of the texts would still compile.
        return RoleListItem{role_json::requiredText(json, u"id"_s),
                            role_json::requiredText(json, u"name"_s),
                            role_json::requiredText(json, u"slug"_s),
                            role_json::requiredText(json, u"company_id"_s),
                            role_json::textList(json, u"permissions"_s),
                            role_json::optionalText(json, u"system_type"_s),
                            role_json::requiredInstant(json, u"created_at"_s),
                            role_json::requiredInstant(json, u"updated_at"_s),
                            role_json::optionalInstant(json, u"deleted_at"_s)};
    } catch (const role_json::RoleJsonError &) {
        return std::nullopt;
    }
}

QJsonObject RoleListItem::toJson() const
{
    return QJsonObject{{u"id"_s, id},
                       {u"name"_s, name},
                       {u"slug"_s, slug},
                       {u"company_id"_s, companyId},
                       {u"permissions"_s, QJsonArray::fromStringList(permissions)},
                       {u"system_type"_s, role_json::textOrNull(systemType)},
                       {u"created_at"_s, createdAt.toIsoString()},
                       {u"updated_at"_s, updatedAt.toIsoString()},
                       {u"deleted_at"_s, deletedAt ? QJsonValue(deletedAt->toIsoString())
                                                   : QJsonValue(QJsonValue::Null)}};
}

bool RoleListItem::operator==(const RoleListItem &other) const
{
    // A role that has gained only a deletion date therefore still equals its earlier self.
    return id == other.id && name == other.name && slug == other.slug &&
           companyId == other.companyId && systemType == other.systemType &&
           role_json::sameSlugs(permissions, other.permissions);
}

} // namespace tavrin
