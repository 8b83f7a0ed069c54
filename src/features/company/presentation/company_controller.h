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

    bool operator==(const CompanyState &) const = default;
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

} // namespace tavrin
