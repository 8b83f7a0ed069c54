#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "core/types/result.h"
#include "features/auth/domain/company.h"

#include <QJsonValue>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

class CompanyRepository;
class SessionNotifier;

/// The last company creation: running, its company, its outcome.
struct CompanyState {
    bool isLoading = false;
    std::optional<Company> currentCompany;
    std::optional<QString> error;
    std::optional<QString> successMessage;

    /// The loading flag every time; no company keeps the old one; the error
    /// and the success message become what is given (none when not given).
    [[nodiscard]] CompanyState copyWith(bool nextIsLoading,
                                        std::optional<Company> nextCurrentCompany = {},
                                        std::optional<QString> nextError = {},
                                        std::optional<QString> nextSuccessMessage = {}) const;

    bool operator==(const CompanyState &) const = default;
};

/// The last rename: running, succeeded, its failure text.
struct CompanyUpdateState {
    bool isLoading = false;
    bool isSuccess = false;
    std::optional<QString> error;

    /// Keeps the success flag unless given; the error becomes what is given.
    [[nodiscard]] CompanyUpdateState copyWith(bool nextIsLoading,
                                              std::optional<QString> nextError = {},
                                              std::optional<bool> nextIsSuccess = {}) const;

    bool operator==(const CompanyUpdateState &) const = default;
};

/// Creates companies. A created company joins the session's list and
/// becomes current there and in the preferences. Lives as long as the
/// session container. UI thread.
class CompanyController final : public StateNotifier<CompanyState> {
public:
    CompanyController(std::shared_ptr<CompanyRepository> repository, SessionNotifier &session);
    ~CompanyController() override;

    /// The service's answer, or a failure with its text ("Company name
    /// cannot be empty" for a blank name, then nothing is sent).
    [[nodiscard]] QCoro::Task<Result<QJsonValue>> createCompany(QString name);

private:
    std::shared_ptr<CompanyRepository> m_repository;
    SessionNotifier &m_session;
    AliveGuard m_alive;
};

extern const NotifierProvider<CompanyController> companyControllerProvider;

class CurrentCompanyNotifier;

/// Renames companies. A renamed current company is patched through the one
/// holder (memory and the stored copy together), so a later patch cannot
/// write the old name back. Lives as long as the session container.
class CompanyUpdateController final : public StateNotifier<CompanyUpdateState> {
public:
    CompanyUpdateController(std::shared_ptr<CompanyRepository> repository,
                            std::shared_ptr<CurrentCompanyNotifier> current);
    ~CompanyUpdateController() override;

    /// True when the service took the trimmed name; a blank one is refused
    /// before sending ("Company name cannot be empty").
    [[nodiscard]] QCoro::Task<bool> updateCompany(QString companyId, QString name);

private:
    std::shared_ptr<CompanyRepository> m_repository;
    std::shared_ptr<CurrentCompanyNotifier> m_current;
    AliveGuard m_alive;
};

extern const NotifierProvider<CompanyUpdateController> companyUpdateProvider;

} // namespace tavrin
