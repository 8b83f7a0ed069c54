/*
 * Builds the JSON bodies for storing and updating a role and reads the answer to such a write.
 * Both bodies leave the system type's key out when there is none, rather than sending null.
 */
#include "features/roles/domain/role_permission_repository.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {

RolePermissionRepository::~RolePermissionRepository() = default;

QJsonObject RoleStoreRequest::toJson() const
{
    QJsonObject body{{u"company_id"_s, companyId}, {u"name"_s, name}};
    if (systemType)
        body.insert(u"system_type"_s, *systemType);
    body.insert(u"permissions"_s, QJsonArray::fromStringList(permissions));
    return body;
}

QJsonObject RoleUpdateRequest::toJson() const
{
    QJsonObject body{{u"name"_s, name},
                     {u"company_id"_s, companyId},
                     {u"permissions"_s, QJsonArray::fromStringList(permissions)}};
    if (systemType)
        body.insert(u"system_type"_s, *systemType);
    return body;
}

std::optional<RolePermissionResponse> RolePermissionResponse::fromJson(const QJsonObject &json)
{
    // Only the type is checked: a "success" of false still gives a response, and so does an empty
    // object.
    const QJsonValue success = json.value(u"success"_s);
    if (!success.isUndefined() && !success.isNull() && !success.isBool())
        return std::nullopt;
    const QJsonValue data = json.value(u"data"_s);
    if (!data.isUndefined() && !data.isNull() && !data.isObject())
        return std::nullopt;
    const QJsonValue message = json.value(u"message"_s);
    // A message of another type does not refuse the answer, unlike the two fields above; it reads
    // as empty.
    return RolePermissionResponse{message.isString() ? message.toString() : QString()};
}

} // namespace tavrin
