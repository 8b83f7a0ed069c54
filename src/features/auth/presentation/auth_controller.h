#pragma once

#include "core/async/alive_guard.h"
#include "core/state/async_value.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "core/types/result.h"
#include "features/auth/domain/auth_identifier.h"
#include "features/auth/domain/login_response.h"

#include <QJsonValue>

#include <QCoroTask>

#include <optional>

namespace tavrin {

using AuthControllerState = AsyncValue<std::optional<LoginResponse>>;

/// The requests behind the sign-in screens: the code, the sign-in, the
/// registration and the sign-out. Its state is the last answer (none at
/// first), loading while a request runs, or the handled error text.
class AuthController final : public StateNotifier<AuthControllerState> {
public:
    explicit AuthController(Ref ref);

    [[nodiscard]] QCoro::Task<Result<QJsonValue>> requestOtp(AuthIdentifier identifier,
                                                             OtpType type);
    /// Clears the session, signs in, hands the device over and saves the session.
    [[nodiscard]] QCoro::Task<Result<LoginResponse>> loginWithOtp(AuthIdentifier identifier,
                                                                  QString otp);
    /// The same sequence with the registration request; the outcome is the state.
    [[nodiscard]] QCoro::Task<> registerWithOtp(QString name, AuthIdentifier identifier,
                                                QString otp);
    /// Ends the session and resets the session scope after the next frame.
    [[nodiscard]] QCoro::Task<> logout();

private:
    [[nodiscard]] QCoro::Task<Result<LoginResponse>> signIn(std::optional<QString> name,
                                                            AuthIdentifier identifier, QString otp);

    Ref m_ref;
    AliveGuard m_alive;
};

} // namespace tavrin
