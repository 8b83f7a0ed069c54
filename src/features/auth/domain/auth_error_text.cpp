#include "features/auth/domain/auth_error_text.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"

#include <iterator>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using AuthErrorAccessor = QString (AppLocalizationsTexts::*)() const;

struct AuthErrorRow {
    AuthErrorText error;
    AuthErrorAccessor text;
};

// The catalogue holds both languages; the English side is the stored text.
constexpr AuthErrorRow kAuthErrorRows[] = {
    {AuthErrorText::enterEmail, &AppLocalizationsTexts::authEnterEmail},
    {AuthErrorText::invalidEmail, &AppLocalizationsTexts::authInvalidEmail},
    {AuthErrorText::enterUsername, &AppLocalizationsTexts::authEnterUsername},
    {AuthErrorText::usernameTooShort, &AppLocalizationsTexts::authUsernameTooShort},
    {AuthErrorText::usernameTooLong, &AppLocalizationsTexts::authUsernameTooLong},
    {AuthErrorText::enterOtp, &AppLocalizationsTexts::authEnterOtp},
    {AuthErrorText::otpSixDigits, &AppLocalizationsTexts::authOtpSixDigits},
    {AuthErrorText::otpSendFailedLogin, &AppLocalizationsTexts::authOtpSendFailedLogin},
    {AuthErrorText::otpSendFailedRegister, &AppLocalizationsTexts::authOtpSendFailedRegister},
    {AuthErrorText::networkError, &AppLocalizationsTexts::authNetworkError},
    {AuthErrorText::loginFailed, &AppLocalizationsTexts::authLoginFailed},
    {AuthErrorText::registrationFailed, &AppLocalizationsTexts::authRegistrationFailed},
    {AuthErrorText::somethingWentWrong, &AppLocalizationsTexts::authSomethingWentWrong},
};

const AppLocalizations &authEnglishTexts()
{
    return AppLocalizations::forLanguageCode(u"en");
}

} // namespace

QString authErrorEnglish(AuthErrorText error)
{
    for (const AuthErrorRow &row : kAuthErrorRows) {
        if (row.error == error)
            return (authEnglishTexts().*row.text)();
    }
    Q_ASSERT_X(false, "authErrorEnglish", "an error without a catalogue row");
    return (authEnglishTexts().*kAuthErrorRows[std::size(kAuthErrorRows) - 1].text)();
}

std::optional<AuthErrorText> authErrorOf(QStringView message)
{
    for (const AuthErrorRow &row : kAuthErrorRows) {
        if (message == (authEnglishTexts().*row.text)())
            return row.error;
    }
    return std::nullopt;
}

QString displayAuthError(const AppLocalizations &l10n, QStringView message)
{
    for (const AuthErrorRow &row : kAuthErrorRows) {
        if (message == (authEnglishTexts().*row.text)())
            return (l10n.*row.text)();
    }
    return AppLocalizationsExt::resolve_api_error(l10n, message);
}

} // namespace tavrin
