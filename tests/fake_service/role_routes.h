#pragma once

#include "fake_service/fake_service.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrin::test {

/// The roles of every company and who holds which, as the role routes see
/// them. Changing a role, or a member's role, pushes "RolePermissionUpdated"
/// on the private channel of every user who then holds it.
class FakeRoleStore final {
public:
    explicit FakeRoleStore(FakeService &service);

    /// Adds a role to a company; its id.
    QString addRole(const QString &companyId, const QString &name,
                    const std::optional<QString> &systemType, const QStringList &permissions);
    /// The four roles of a fresh company (owner, manager, staff, entry) with
    /// the catalogue's defaults; the owner role's id.
    QString seedCompany(const QString &companyId);
    /// The user works in `companyId` with that role (the company becomes the
    /// user's current one when they have none).
    void assign(const QString &userId, const QString &companyId, const QString &roleId);
    void setCurrentCompany(const QString &userId, const QString &companyId);
    /// Replaces a role's permissions, as an administrator would.
    void setPermissions(const QString &roleId, const QStringList &permissions);

    std::optional<QJsonObject> role(const QString &roleId) const;
    QList<QJsonObject> rolesOf(const QString &companyId) const;
    std::optional<QJsonObject> currentRoleOf(const QString &userId) const;
    std::optional<QString> currentCompanyOf(const QString &userId) const;
    /// A role object with "permissions", for a company record's "role".
    static QJsonObject companyRole(const QJsonObject &role);

    QJsonObject storeRole(const QString &companyId, const QString &name,
                          const std::optional<QString> &systemType, const QStringList &permissions);
    void updateRole(const QString &roleId, const QString &name,
                    const std::optional<QString> &systemType, const QStringList &permissions);

private:
    void notifyHolders(const QString &roleId);

    FakeService &m_service;
    QList<QJsonObject> m_roles;
    /// user id -> company id -> role id
    QHash<QString, QHash<QString, QString>> m_holders;
    QHash<QString, QString> m_currentCompany;
    int m_nextRole = 1;
};

/// The catalogue the routes answer: every slug the program's screens gate on,
/// with each system type's default.
QJsonArray fakePermissionCatalogue();
/// The catalogue's slugs whose default for `systemType` is on.
QStringList fakeDefaultPermissions(const QString &systemType);

/// GET "/role/current", "/permission/list", "/role/list" ("company_id"
/// required; "name", "system_type" filter), "/role/options",
/// "/system-role/list", "/role/detail/{role}"; POST "/role/store" (201) and
/// "/role/update/{role}" (200), refused with 403 "permission_denied" unless
/// the caller's role holds "create_roles" / "edit_roles", and with 422 for a
/// blank name or no permission.
std::shared_ptr<FakeRoleStore> installRoleRoutes(FakeService &service);

} // namespace tavrin::test
