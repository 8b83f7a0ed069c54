#pragma once

#include "core/types/result.h"
#include "features/roles/domain/permission_group.h"
#include "features/roles/domain/role_detail.h"
#include "features/roles/domain/role_list_item.h"
#include "features/roles/domain/role_option.h"
#include "shared/menus/system_role_type.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// The body of POST "/role/store".
struct RoleStoreRequest {
    QString companyId;
    QString name;
    std::optional<QString> systemType;
    QStringList permissions;

    /// "company_id", "name", "system_type" (only when given), "permissions".
    [[nodiscard]] QJsonObject toJson() const;
};

/// The body of POST "/role/update/{id}".
struct RoleUpdateRequest {
    QString name;
    QString companyId;
    QStringList permissions;
    std::optional<QString> systemType;

    /// "name", "company_id", "permissions", "system_type" (only when given).
    [[nodiscard]] QJsonObject toJson() const;
};

/// The answer of a role write: only its message is kept.
struct RolePermissionResponse {
    QString message;

    /// None when "success" is present and not a boolean, or "data" present
    /// and not an object.
    [[nodiscard]] static std::optional<RolePermissionResponse> fromJson(const QJsonObject &json);
};

/// The filters of the role list; absent or empty ones are not sent.
struct RoleListQuery {
    QString companyId;
    std::optional<QString> name;
    std::optional<QString> systemType;
    std::optional<QString> startDate; ///< "yyyy-MM-dd"
    std::optional<QString> endDate;
};

/// Roles and permissions of the service. Every operation completes with a
/// Result whose failure carries the text to show; none throws.
class RolePermissionRepository {
public:
    RolePermissionRepository() = default;
    RolePermissionRepository(const RolePermissionRepository &) = delete;
    RolePermissionRepository &operator=(const RolePermissionRepository &) = delete;
    virtual ~RolePermissionRepository();

    /// None: the user holds no role in a company just now.
    [[nodiscard]] virtual QCoro::Task<Result<std::optional<RoleDetail>>> getCurrentRole() = 0;
    [[nodiscard]] virtual QCoro::Task<Result<PermissionCatalogue>> getPermissionGroups() = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QList<RoleListItem>>>
    getRoleList(RoleListQuery query) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QList<RoleOption>>> getRoleOptions() = 0;
    [[nodiscard]] virtual QCoro::Task<Result<RolePermissionResponse>>
    storeRole(RoleStoreRequest request) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<RolePermissionResponse>>
    updateRole(QString roleId, RoleUpdateRequest request) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<RoleDetail>>
    getRoleDetail(std::optional<QString> companyId, QString roleId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QList<SystemRoleType>>> getSystemRoleList() = 0;
};

} // namespace tavrin
