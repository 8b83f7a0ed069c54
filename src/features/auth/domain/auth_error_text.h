#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

class AppLocalizations;

/// The sign-in and registration errors the client words itself. The form
/// stores their English text, as it does a service's message; the screens
/// show each in the window's language.
enum class AuthErrorText : quint8 {
    enterEmail,
    invalidEmail,
    enterUsername,
    usernameTooShort,
    usernameTooLong,
    enterOtp,
    otpSixDigits,
    otpSendFailedLogin,
    otpSendFailedRegister,
    networkError,
    loginFailed,
    registrationFailed,
    somethingWentWrong,
};

/// The error's English text: what the form stores and the logs show.
[[nodiscard]] QString authErrorEnglish(AuthErrorText error);

/// The error whose English text `message` is exactly, if any.
[[nodiscard]] std::optional<AuthErrorText> authErrorOf(QStringView message);

/// A form error as the user reads it: one of the client's own errors in the
/// catalogue's language; anything else (a service's message or error key)
/// through the service error-key resolver.
[[nodiscard]] QString displayAuthError(const AppLocalizations &l10n, QStringView message);

} // namespace tavrin
