/*
 * Declares a stateless set of text getters that lets the page ask for wording by its role and not
 * by localization key. Callers pass the localization object on each call and receive strings or
 * ready bullet lists by value, so results stay valid after that object changes or goes away. No
 * instance is needed and the calls may come in any order.
 */
#pragma once

#include "shared/lists/policy_option_card.h"

#include <QList>
#include <QString>

namespace tavrin {

// A forward declaration is enough for reference parameters; the source file includes the full type
// to call it.
class AppLocalizations;

/// The chatting policy page's texts in the window's language (the two
/// option titles are the same in both).
struct ChattingPolicyTexts {
    [[nodiscard]] static QString title(const AppLocalizations &l10n);
    [[nodiscard]] static QString description(const AppLocalizations &l10n);
    [[nodiscard]] static QString nonRestrictTitle();
    [[nodiscard]] static QString restrictTitle();
    [[nodiscard]] static QList<PolicyBullet> nonRestrictBullets(const AppLocalizations &l10n);
    [[nodiscard]] static QList<PolicyBullet> restrictBullets(const AppLocalizations &l10n);
    [[nodiscard]] static QString transparencyMode(const AppLocalizations &l10n);
    [[nodiscard]] static QString privacyMode(const AppLocalizations &l10n);
    [[nodiscard]] static QString transparencyDescription(const AppLocalizations &l10n);
    [[nodiscard]] static QString privacyDescription(const AppLocalizations &l10n);
    [[nodiscard]] static QList<PolicyBullet> transparencyBullets(const AppLocalizations &l10n);
    [[nodiscard]] static QList<PolicyBullet> privacyBullets(const AppLocalizations &l10n);
    [[nodiscard]] static QString saveChange(const AppLocalizations &l10n);
    [[nodiscard]] static QString saved(const AppLocalizations &l10n);
    [[nodiscard]] static QString error(const AppLocalizations &l10n);
    [[nodiscard]] static QString loadFailed(const AppLocalizations &l10n);
    [[nodiscard]] static QString retry(const AppLocalizations &l10n);
};

} // namespace tavrin
