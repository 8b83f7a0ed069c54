#pragma once

#include "core/types/result.h"
#include "features/organization_chart/domain/department.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>
#include <variant>

namespace tavrin {

/// What a department write sends besides its target.
struct DepartmentWrite {
    std::optional<QString> colorCode;
    bool membersShareReports = true;
    QString name;
    QStringList memberIds;
};

/// The current company's departments on the service. Every operation
/// completes with a Result whose failure carries the text to show; none throws.
class OrganizationRepository {
public:
    OrganizationRepository() = default;
    OrganizationRepository(const OrganizationRepository &) = delete;
    OrganizationRepository &operator=(const OrganizationRepository &) = delete;
    virtual ~OrganizationRepository();

    /// Every department, in the service's order.
    [[nodiscard]] virtual QCoro::Task<Result<QList<Department>>> getDepartments() = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QList<Department>>> getActiveDepartments() = 0;
    [[nodiscard]] virtual QCoro::Task<Result<Department>> getDepartmentDetail(QString id) = 0;
    /// `parentId` none makes a top-level department.
    [[nodiscard]] virtual QCoro::Task<Result<Department>>
    createDepartment(DepartmentWrite write, std::optional<QString> parentId) = 0;
    /// Never moves the department: the parent is not sent.
    [[nodiscard]] virtual QCoro::Task<Result<Department>>
    updateDepartment(QString id, DepartmentWrite write) = 0;
    /// The service removes the department's descendants with it.
    [[nodiscard]] virtual QCoro::Task<Result<std::monostate>> deleteDepartment(QString id) = 0;
};

} // namespace tavrin
