#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/company/domain/company_repository.h"
#include "features/company/domain/company_settings.h"

namespace tavrin {

class Clock;
class RandomSource;

/// The company requests over the shared client. Failures carry the text of
/// ExceptionHandler (a 401 there starts the session-expired sign-out), except
/// a registration, which always fails with "Failed to create company".
class CompanyRemoteDataSource final
    : public CompanyRepository
    , private BaseAPIRepo {
public:
    /// `service`, `clock` and `random` must outlive the data source.
    CompanyRemoteDataSource(BaseAPIService &service, Clock &clock, RandomSource &random);

    [[nodiscard]] QCoro::Task<Result<QList<Company>>>
    getCompanies(CompanyFilterParams filters) override;
    [[nodiscard]] QCoro::Task<Result<QJsonValue>> createCompany(QString name) override;
    [[nodiscard]] QCoro::Task<Result<QJsonValue>> switchCompany(QString companyId) override;
    /// Repeated while the service reports a fresh upload as not settled yet.
    [[nodiscard]] QCoro::Task<Result<Company>> updateCompany(QString companyId,
                                                             CompanyUpdateFields fields) override;
    [[nodiscard]] QCoro::Task<Result<QJsonValue>> cancelRegistration(QString companyId) override;

private:
    [[nodiscard]] QCoro::Task<Result<Company>> updateOnce(QString path, QJsonObject body,
                                                          std::optional<QString> mode);

    Clock &m_clock;
    RandomSource &m_random;
};

/// The company-wide settings over the shared client: reads accept 200,
/// writes 200 and 201; another success status is "unexpected_error".
class CompanySettingRemoteDataSource final
    : public CompanySettingRepository
    , private BaseAPIRepo {
public:
    explicit CompanySettingRemoteDataSource(BaseAPIService &service);

    [[nodiscard]] QCoro::Task<Result<QList<CompanySetting>>> getSettings() override;
    [[nodiscard]] QCoro::Task<Result<CompanySetting>> updateSetting(QString key,
                                                                    QString value) override;
};

} // namespace tavrin
