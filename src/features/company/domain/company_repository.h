#pragma once

#include "core/types/result.h"
#include "features/auth/domain/company.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// The filters of a company list request; dates are "yyyy-MM-dd". The key of
/// the filtered list, so equal filters share one list.
struct CompanyFilterParams {
    std::optional<QString> search;
    std::optional<QString> startDate;
    std::optional<QString> endDate;

    bool operator==(const CompanyFilterParams &) const = default;
};

[[nodiscard]] size_t qHash(const CompanyFilterParams &params, size_t seed = 0);

/// What a company update changes; at least one must be given.
struct CompanyUpdateFields {
    std::optional<QString> name;
    std::optional<QString> llmConfigMode;
    /// An empty id counts as given but is not sent.
    std::optional<QString> uploadId;
};

/// The service's company requests. Every operation answers a Result and
/// never throws; failures carry the text to show.
class CompanyRepository {
public:
    CompanyRepository() = default;
    CompanyRepository(const CompanyRepository &) = delete;
    CompanyRepository &operator=(const CompanyRepository &) = delete;
    virtual ~CompanyRepository();

    [[nodiscard]] virtual QCoro::Task<Result<QList<Company>>>
    getCompanies(CompanyFilterParams filters) = 0;
    /// The whole decoded answer; its "company" object names the new company.
    [[nodiscard]] virtual QCoro::Task<Result<QJsonValue>> createCompany(QString name) = 0;
    /// Makes the company the user's current one on the service.
    [[nodiscard]] virtual QCoro::Task<Result<QJsonValue>> switchCompany(QString companyId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<Company>>
    updateCompany(QString companyId, CompanyUpdateFields fields) = 0;
    /// Withdraws the user's pending registration in the company (cannot be undone).
    [[nodiscard]] virtual QCoro::Task<Result<QJsonValue>> cancelRegistration(QString companyId) = 0;
};

} // namespace tavrin
