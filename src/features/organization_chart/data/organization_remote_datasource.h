#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/organization_chart/domain/organization_repository.h"

namespace tavrin {

/// The service's department routes. Writes are multipart forms: lists as
/// repeated "name[]" fields, flags as "1" or "0".
class OrganizationRemoteDatasource final : public BaseAPIRepo {
public:
    using BaseAPIRepo::BaseAPIRepo;

    [[nodiscard]] QCoro::Task<Result<QList<Department>>> getDepartments();
    [[nodiscard]] QCoro::Task<Result<QList<Department>>> getActiveDepartments();
    [[nodiscard]] QCoro::Task<Result<Department>> getDepartmentDetail(QString id);
    [[nodiscard]] QCoro::Task<Result<Department>> createDepartment(DepartmentWrite write,
                                                                   std::optional<QString> parentId);
    [[nodiscard]] QCoro::Task<Result<Department>> updateDepartment(QString id,
                                                                   DepartmentWrite write);
    [[nodiscard]] QCoro::Task<Result<std::monostate>> deleteDepartment(QString id);

    /// The form fields of a write in the order the service reads them:
    /// "name", "status", "members_share_reports", "color", one "user_ids[]"
    /// per member, then "parent_ids[]" when a parent is given.
    [[nodiscard]] static QList<MultipartField> writeFields(const DepartmentWrite &write,
                                                           const std::optional<QString> &parentId);
};

/// Forwards every call to the data source.
class OrganizationRepositoryImpl final : public OrganizationRepository {
public:
    explicit OrganizationRepositoryImpl(std::unique_ptr<OrganizationRemoteDatasource> remote);
    ~OrganizationRepositoryImpl() override;

    [[nodiscard]] QCoro::Task<Result<QList<Department>>> getDepartments() override;
    [[nodiscard]] QCoro::Task<Result<QList<Department>>> getActiveDepartments() override;
    [[nodiscard]] QCoro::Task<Result<Department>> getDepartmentDetail(QString id) override;
    [[nodiscard]] QCoro::Task<Result<Department>>
    createDepartment(DepartmentWrite write, std::optional<QString> parentId) override;
    [[nodiscard]] QCoro::Task<Result<Department>> updateDepartment(QString id,
                                                                   DepartmentWrite write) override;
    [[nodiscard]] QCoro::Task<Result<std::monostate>> deleteDepartment(QString id) override;

private:
    std::unique_ptr<OrganizationRemoteDatasource> m_remote;
};

} // namespace tavrin
