/*
 * Reads a picker's role from JSON leniently: an option may come out with an empty id or name, and
 * only a value of the wrong type refuses it.
 */
#include "features/roles/domain/role_option.h"

#include "features/roles/domain/role_json.h"

using namespace Qt::StringLiterals;

namespace tavrin {

std::optional<RoleOption> RoleOption::fromJson(const QJsonObject &json)
{
    try {
        return RoleOption{role_json::lenientText(json, u"id"_s),
                          role_json::lenientText(json, u"name"_s),
                          role_json::optionalText(json, u"system_type"_s)};
    } catch (const role_json::RoleJsonError &) {
        return std::nullopt;
    }
}

} // namespace tavrin
