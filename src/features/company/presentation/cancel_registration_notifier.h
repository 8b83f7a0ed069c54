#pragma once

#include "core/async/alive_guard.h"
#include "core/state/keep_alive_link.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "core/types/result.h"

#include <QJsonValue>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

class CompanyRepository;

/// The running cancel of a pending registration and its last outcome.
struct CancelRegistrationState {
    std::optional<QString> cancellingId;
    std::optional<QString> error;
    bool isSuccess = false;

    /// Replaces the id every time and the error whenever called (none when
    /// not given); keeps the success flag unless one is given.
    [[nodiscard]] CancelRegistrationState copyWith(std::optional<QString> nextCancellingId,
                                                   std::optional<QString> nextError = {},
                                                   std::optional<bool> nextIsSuccess = {}) const;

    bool operator==(const CancelRegistrationState &) const = default;
};

/// Withdraws the user's pending registration in a company.
class CancelRegistrationUseCase final {
public:
    explicit CancelRegistrationUseCase(std::shared_ptr<CompanyRepository> repository);

    /// "Invalid company" for an empty id, then nothing is sent.
    [[nodiscard]] QCoro::Task<Result<QJsonValue>> call(QString companyId);

private:
    std::shared_ptr<CompanyRepository> m_repository;
};

/// One cancel at a time. A running cancel keeps the notifier alive to its
/// end even when the switcher that started it closes: the service withdraws
/// the registration either way, so its success must still sign the user out
/// rather than leave them working in a company they no longer belong to.
class CancelRegistrationNotifier final : public StateNotifier<CancelRegistrationState> {
public:
    explicit CancelRegistrationNotifier(Ref ref);
    ~CancelRegistrationNotifier() override;

    /// True when the registration was cancelled (the sign-out follows);
    /// false at once while another cancel runs.
    [[nodiscard]] QCoro::Task<bool> cancelRegistration(QString companyId);

private:
    Ref m_ref;
    std::optional<KeepAliveLink> m_running;
    AliveGuard m_alive;
};

extern const Provider<std::shared_ptr<CancelRegistrationUseCase>> cancelRegistrationUseCaseProvider;
/// Disposed when no switcher watches it and no cancel runs.
extern const NotifierProvider<CancelRegistrationNotifier> cancelRegistrationProvider;

} // namespace tavrin
