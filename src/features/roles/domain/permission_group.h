#pragma once

#include "shared/menus/system_role_type.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

/// One permission of the catalogue with its default for each system type.
struct PermissionItem {
    QString id;   ///< keys the role form's selection
    QString name; ///< the label
    QString slug; ///< what a role stores and permission checks test
    bool owner = false;
    bool bod = false;
    bool management = false;
    bool supervisor = false;
    bool staff = false;
    bool contractor = false;
    bool entry = false;

    [[nodiscard]] QJsonObject toJson() const;
    /// Whether the item is in the default set of `type` (false for none or a
    /// type outside the seven).
    [[nodiscard]] bool isDefaultFor(const std::optional<SystemRoleType> &type) const;
    /// The flags take no part.
    bool operator==(const PermissionItem &other) const;
};

struct PermissionSubGroup {
    QString name;
    QList<PermissionItem> permissions;

    [[nodiscard]] QJsonObject toJson() const;
    /// The item order takes no part.
    bool operator==(const PermissionSubGroup &other) const;
};

struct PermissionGroup {
    QString name;
    QList<PermissionSubGroup> subGroups;

    /// Strict: a missing required value, a non-object entry or a flag that is
    /// not a boolean gives none.
    [[nodiscard]] static std::optional<PermissionGroup> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
    /// The items of every sub-group, sub-group after sub-group: the order of
    /// every walk over the catalogue.
    [[nodiscard]] QList<PermissionItem> allPermissions() const;
    /// The sub-group order takes no part.
    bool operator==(const PermissionGroup &other) const;
};

/// The whole catalogue in the service's order.
using PermissionCatalogue = QList<PermissionGroup>;

} // namespace tavrin
