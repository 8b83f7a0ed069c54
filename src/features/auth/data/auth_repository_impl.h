#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/auth/domain/auth_repository.h"

#include <memory>

namespace tavrin {

class Clock;
class DeviceRepository;
class SharedPrefUtils;

/// The sign-in requests over the shared client. Failures carry the text of
/// ExceptionHandler (a 401 there starts the session-expired sign-out); an
/// answer that cannot be read gives the generic text.
class AuthRepositoryImpl final
    : public AuthRepository
    , private BaseAPIRepo {
public:
    static constexpr std::chrono::milliseconds kLogoutBudget{5000};

    /// `service`, `prefs` and `clock` must outlive the repository.
    AuthRepositoryImpl(BaseAPIService &service, std::shared_ptr<DeviceRepository> device,
                       SharedPrefUtils &prefs, Clock &clock);

    [[nodiscard]] QCoro::Task<Result<QJsonValue>> requestOtp(AuthIdentifier identifier,
                                                             OtpType type) override;
    [[nodiscard]] QCoro::Task<Result<LoginResponse>>
    loginWithOtp(AuthIdentifier identifier, QString otp,
                 std::optional<QString> deviceToken) override;
    [[nodiscard]] QCoro::Task<Result<LoginResponse>>
    registerWithOtp(QString name, AuthIdentifier identifier, QString otp,
                    std::optional<QString> deviceToken) override;
    [[nodiscard]] QCoro::Task<VoidResult> logout() override;

private:
    std::shared_ptr<DeviceRepository> m_device;
    SharedPrefUtils &m_prefs;
    Clock &m_clock;
};

} // namespace tavrin
