/*
 * Lets the company screens get their wording and toast options without naming localization keys
 * themselves. The text functions are static and take the localizations on each call, so no object
 * is needed and no language is remembered here.
 */
#pragma once

#include <QString>

#include "shared/feedback/app_toast.h"

namespace tavrin {

// A forward declaration is enough for the references below, while AppToast::Options is a nested
// type and needs its full header.
class AppLocalizations;

// Both return a fresh value, so changing the options for one toast does not affect the next.
[[nodiscard]] AppToast::Options companyErrorToast();
[[nodiscard]] AppToast::Options companySuccessToast();

/// The company screens' texts in the window's language.
struct CompanyTexts {
    [[nodiscard]] static QString createACompany(const AppLocalizations &l10n);
    [[nodiscard]] static QString logout(const AppLocalizations &l10n);
    [[nodiscard]] static QString companyName(const AppLocalizations &l10n);
    [[nodiscard]] static QString companyNameHint(const AppLocalizations &l10n);
    [[nodiscard]] static QString confirm(const AppLocalizations &l10n);
    [[nodiscard]] static QString back(const AppLocalizations &l10n);
    [[nodiscard]] static QString enterCompanyName(const AppLocalizations &l10n);
    /// "Company "<name>" created successfully!"
    [[nodiscard]] static QString companyCreated(const AppLocalizations &l10n, const QString &name);
    [[nodiscard]] static QString companyList(const AppLocalizations &l10n);
    [[nodiscard]] static QString chooseCompany(const AppLocalizations &l10n);
    [[nodiscard]] static QString cancelRegistration(const AppLocalizations &l10n);
    [[nodiscard]] static QString cancelRegistrationQuestion(const AppLocalizations &l10n,
                                                            const QString &name);
    [[nodiscard]] static QString registrationCancelled(const AppLocalizations &l10n);
    [[nodiscard]] static QString cancel(const AppLocalizations &l10n);
    [[nodiscard]] static QString selectImageFailed(const AppLocalizations &l10n);
    [[nodiscard]] static QString logoUpdated(const AppLocalizations &l10n);
};

} // namespace tavrin
