#pragma once

#include "features/auth/domain/auth_identifier.h"
#include "features/auth/domain/sign_out_notice.h"
#include "shared/fields/dial_country.h"

#include <QString>

#include <optional>

namespace tavrin {

/// The one form record of the sign-in and registration screens.
struct AuthFormState {
    static constexpr int kOtpCountdownSeconds = 180;

    AuthMode mode = AuthMode::login;
    AuthIdentifierMethod identifierMethod = AuthIdentifierMethod::email;
    QString username;
    QString email;
    QString phone; ///< the national digits, without the dial code
    DialCountry dialCountry = DialCountry::myanmar();
    QString otp;
    bool showOtp = false;
    bool isRequestingOtp = false;
    /// An English text or an error key; screens resolve it for display.
    std::optional<QString> errorMessage;
    bool isFormValid = false;
    int otpTimerSeconds = kOtpCountdownSeconds;
    bool canResendOtp = false;
    bool isSuccess = false;
    /// Why the last session ended on its own, said above the form until the
    /// user asks for a new code.
    std::optional<SignOutReason> signOutNotice;

    /// The starting record of a mode, keeping the identifier method.
    [[nodiscard]] static AuthFormState initial(AuthMode mode, AuthIdentifierMethod method)
    {
        AuthFormState state;
        state.mode = mode;
        state.identifierMethod = method;
        return state;
    }

    bool operator==(const AuthFormState &other) const
    {
        return mode == other.mode && identifierMethod == other.identifierMethod &&
               username == other.username && email == other.email && phone == other.phone &&
               otp == other.otp && showOtp == other.showOtp &&
               isRequestingOtp == other.isRequestingOtp && errorMessage == other.errorMessage &&
               isFormValid == other.isFormValid && otpTimerSeconds == other.otpTimerSeconds &&
               canResendOtp == other.canResendOtp && isSuccess == other.isSuccess &&
               signOutNotice == other.signOutNotice;
    }
};

} // namespace tavrin
