/*
 * Turns each text the company screens need into one call on the AppLocalizations passed in, and
 * builds the two toast styles for their outcomes. Nothing is cached, so a text already handed out
 * keeps its old language, and the caller must ask again with the new localizations after a change.
 * Some texts come from keys outside the company group, such as the shared confirm and back labels.
 */
#include "features/company/presentation/company_texts.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace tavrin {

// Sets only the error flag; the other options keep their defaults.
AppToast::Options companyErrorToast()
{
    AppToast::Options options;
    options.isError = true;
    return options;
}

AppToast::Options companySuccessToast()
{
    AppToast::Options options;
    options.isSuccess = true;
    return options;
}

QString CompanyTexts::createACompany(const AppLocalizations &l10n)
{
    return l10n.companyCreateACompany();
}

QString CompanyTexts::logout(const AppLocalizations &l10n)
{
    return l10n.authLogoutAction();
}

QString CompanyTexts::companyName(const AppLocalizations &l10n)
{
    return l10n.companyName();
}

QString CompanyTexts::companyNameHint(const AppLocalizations &l10n)
{
    return l10n.companyEnterYourCompanyName();
}

QString CompanyTexts::confirm(const AppLocalizations &l10n)
{
    return l10n.uiKitConfirm();
}

QString CompanyTexts::back(const AppLocalizations &l10n)
{
    return l10n.uiKitBack();
}

QString CompanyTexts::enterCompanyName(const AppLocalizations &l10n)
{
    return l10n.companyPleaseEnterCompanyName();
}

// Passes the name on as it is, without trimming or a check for an empty one, so the caller decides
// what the message shows.
QString CompanyTexts::companyCreated(const AppLocalizations &l10n, const QString &name)
{
    return l10n.companyCreatedSuccessfully(name);
}

QString CompanyTexts::companyList(const AppLocalizations &l10n)
{
    return l10n.companyList();
}

QString CompanyTexts::chooseCompany(const AppLocalizations &l10n)
{
    return l10n.companyChooseACompanyToContinue();
}

QString CompanyTexts::cancelRegistration(const AppLocalizations &l10n)
{
    return l10n.companyCancelRegistration();
}

QString CompanyTexts::cancelRegistrationQuestion(const AppLocalizations &l10n, const QString &name)
{
    return l10n.companyConfirmCancelRegistrationMessage(name);
}

QString CompanyTexts::registrationCancelled(const AppLocalizations &l10n)
{
    return l10n.companyRegistrationCancelledSuccessfully();
}

QString CompanyTexts::cancel(const AppLocalizations &l10n)
{
    return l10n.cancel();
}

QString CompanyTexts::selectImageFailed(const AppLocalizations &l10n)
{
    return l10n.companyFailedToSelectImage();
}

QString CompanyTexts::logoUpdated(const AppLocalizations &l10n)
{
    return l10n.companyLogoUpdatedSuccessfully();
}

} // namespace tavrin
