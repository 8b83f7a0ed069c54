#pragma once

#include "core/types/result.h"
#include "features/auth/domain/auth_identifier.h"
#include "features/auth/domain/login_response.h"

#include <QJsonValue>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// The service's sign-in requests. Failures carry the handled user text.
class AuthRepository {
public:
    AuthRepository() = default;
    AuthRepository(const AuthRepository &) = delete;
    AuthRepository &operator=(const AuthRepository &) = delete;
    virtual ~AuthRepository();

    /// GET "/request-otp"; the answer body on success.
    [[nodiscard]] virtual QCoro::Task<Result<QJsonValue>> requestOtp(AuthIdentifier identifier,
                                                                     OtpType type) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<LoginResponse>>
    loginWithOtp(AuthIdentifier identifier, QString otp, std::optional<QString> deviceToken) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<LoginResponse>>
    registerWithOtp(QString name, AuthIdentifier identifier, QString otp,
                    std::optional<QString> deviceToken) = 0;
    /// POST "/logout" within a 5 s budget; the sign-in markers are reset either way.
    [[nodiscard]] virtual QCoro::Task<VoidResult> logout() = 0;
};

} // namespace tavrin
