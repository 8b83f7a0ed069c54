#include "features/auth/domain/auth_validators.h"

#include "features/auth/domain/auth_error_text.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qsizetype kEmailMaxLength = 320;
constexpr qsizetype kPhoneMinDigits = 7;
constexpr qsizetype kPhoneMaxDigits = 10;
constexpr qsizetype kUsernameMinLength = 3;
constexpr qsizetype kUsernameMaxLength = 30;

} // namespace

std::optional<QString> AuthValidators::validateEmail(const QString &email)
{
    if (email.isEmpty())
        return authErrorEnglish(AuthErrorText::enterEmail);
    const QString invalid = authErrorEnglish(AuthErrorText::invalidEmail);
    if (email.size() > kEmailMaxLength)
        return invalid;
    if (email.contains(u".."_s) || email.startsWith(u'.') || email.contains(u".@"_s))
        return invalid;
    // Anchored with \A and \z: "$" would also accept a trailing newline.
    static const QRegularExpression pattern(
        u"\\A[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}\\z"_s);
    if (!pattern.match(email).hasMatch())
        return invalid;
    return std::nullopt;
}

std::optional<QString> AuthValidators::validateUsername(const QString &trimmed)
{
    if (trimmed.isEmpty())
        return authErrorEnglish(AuthErrorText::enterUsername);
    if (trimmed.size() < kUsernameMinLength)
        return authErrorEnglish(AuthErrorText::usernameTooShort);
    if (trimmed.size() > kUsernameMaxLength)
        return authErrorEnglish(AuthErrorText::usernameTooLong);
    return std::nullopt;
}

std::optional<QString> AuthValidators::validatePhone(const QString &trimmed)
{
    if (trimmed.isEmpty())
        return u"enter_your_phone_number"_s;
    if (trimmed.size() >= kPhoneMinDigits && trimmed.size() <= kPhoneMaxDigits)
        return std::nullopt;
    return u"invalid_phone_number"_s;
}

QString AuthValidators::formatTimerDuration(int seconds)
{
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    return u"%1:%2"_s.arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

} // namespace tavrin
