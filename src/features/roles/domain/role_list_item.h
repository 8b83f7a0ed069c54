#pragma once

#include "core/time/instant.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// One role of the company's role list.
struct RoleListItem {
    QString id;
    QString name;
    QString slug;
    QString companyId;
    QStringList permissions;
    std::optional<QString> systemType;
    Instant createdAt;
    Instant updatedAt;
    std::optional<Instant> deletedAt;

    /// Strict: a missing required text, a value of another type or an
    /// unparsable date gives none.
    [[nodiscard]] static std::optional<RoleListItem> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;

    /// The dates and the permission order take no part.
    bool operator==(const RoleListItem &other) const;
};

} // namespace tavrin
