#pragma once

#include "features/auth/domain/company.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// One role with its permission slugs: the user's current role, a role's
/// detail, or the stand-in made from the role stored with the company.
struct RoleDetail {
    QString id;
    QString name;
    QString slug;
    QStringList permissions; ///< in the service's order
    std::optional<QString> systemType;

    /// Missing or null fields take their empty value; a present value of
    /// another type gives none.
    [[nodiscard]] static std::optional<RoleDetail> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
    /// The detail of a role stored with a company.
    [[nodiscard]] static RoleDetail fromStoredRole(const Role &role);
    /// The stored form of this role, for the company record.
    [[nodiscard]] Role toStoredRole() const;
    [[nodiscard]] QString toString() const;

    /// The permission order takes no part.
    bool operator==(const RoleDetail &other) const;
};

} // namespace tavrin
