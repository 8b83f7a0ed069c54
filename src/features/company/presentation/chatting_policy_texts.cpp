/*
 * Maps each text slot of the chatting policy page to a concrete string, most of them fetched from
 * the localization object the caller passes in. Nothing is cached or stored: a call reads the
 * language of that object at that moment, so a page that changes language has to call again. The
 * bullet lists share one shape, a logic line, an access line and a best-for line, which keeps the
 * options comparable side by side. Two small helpers supply the leads that all four lists have in
 * common.
 */
#include "features/company/presentation/chatting_policy_texts.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// One source for the first lead, so the four lists cannot drift apart in wording.
QString logicLead(const AppLocalizations &l10n)
{
    return l10n.chattingPolicyLogic();
}

QString bestForLead(const AppLocalizations &l10n)
{
    return l10n.chattingPolicyBestFor();
}

} // namespace

QString ChattingPolicyTexts::title(const AppLocalizations &l10n)
{
    return l10n.chattingPolicyTitle();
}

QString ChattingPolicyTexts::description(const AppLocalizations &l10n)
{
    return l10n.chattingPolicyDefineYourCompanyChatUsage();
}

// Takes no localization object because the title is a fixed literal; a language change leaves it
// as it is.
QString ChattingPolicyTexts::nonRestrictTitle()
{
    return u"Non-Restrict (Open Communication)"_s;
}

QString ChattingPolicyTexts::restrictTitle()
{
    return u"Restrict (Upward Communication)"_s;
}

QList<PolicyBullet> ChattingPolicyTexts::nonRestrictBullets(const AppLocalizations &l10n)
{
    // In each pair the lead comes first and its explanation second; the restrict list keeps the
    // same order of rows.
    return {{logicLead(l10n), l10n.chattingPolicyEmployeesCanDirectlyChatWith()},
            {l10n.chattingPolicyAccess(), l10n.chattingPolicyAnyoneCanFreelyChatWith()},
            {bestForLead(l10n), l10n.chattingPolicyBestForCompaniesThatWant()}};
}

QList<PolicyBullet> ChattingPolicyTexts::restrictBullets(const AppLocalizations &l10n)
{
    return {{logicLead(l10n), l10n.chattingPolicyEmployeesAreRestrictedFromDirectly()},
            {l10n.chattingPolicyAccess(), l10n.chattingPolicyEmployeesCanOnlyChatWith()},
            {bestForLead(l10n), l10n.chattingPolicyBestForCompaniesThatWantTo()}};
}

QString ChattingPolicyTexts::transparencyMode(const AppLocalizations &l10n)
{
    return l10n.chattingPolicyTransparencyMode();
}

QString ChattingPolicyTexts::privacyMode(const AppLocalizations &l10n)
{
    return l10n.chattingPolicyPrivacyMode();
}

QString ChattingPolicyTexts::transparencyDescription(const AppLocalizations &l10n)
{
    return l10n.chattingPolicyOwnersJoinChatsByInvitation();
}

QString ChattingPolicyTexts::privacyDescription(const AppLocalizations &l10n)
{
    return l10n.chattingPolicyPeerToPeerChatEnsures();
}

QList<PolicyBullet> ChattingPolicyTexts::transparencyBullets(const AppLocalizations &l10n)
{
    // The middle lead here is the access control text, not the shorter access text used by the
    // restrict and non-restrict lists.
    return {{logicLead(l10n), l10n.chattingPolicyOpenCommunicationIsEssentialCompany()},
            {l10n.chattingPolicyAccessControl(), l10n.chattingPolicyTheOwnerCheckboxIsOff()},
            {bestForLead(l10n), l10n.chattingPolicyCompaniesThatEncourageOpenCollaboration()}};
}

QList<PolicyBullet> ChattingPolicyTexts::privacyBullets(const AppLocalizations &l10n)
{
    return {{logicLead(l10n), l10n.chattingPolicyAStrictPeerToPeer()},
            {l10n.chattingPolicyAccessControl(), l10n.chattingPolicyTheOptionToIncludeThe()},
            {bestForLead(l10n), l10n.chattingPolicyOrganizationsThatPrioritizeChatPrivacy()}};
}

QString ChattingPolicyTexts::saveChange(const AppLocalizations &l10n)
{
    return l10n.chattingPolicySaveChange();
}

QString ChattingPolicyTexts::saved(const AppLocalizations &l10n)
{
    return l10n.chattingPolicyUpdatedSuccessfully();
}

QString ChattingPolicyTexts::error(const AppLocalizations &l10n)
{
    // Borrowed from the roles texts, so rewording it there changes this page too.
    return l10n.rolesError();
}

QString ChattingPolicyTexts::loadFailed(const AppLocalizations &l10n)
{
    return l10n.chattingPolicyTheCompanyChattingPolicyCould();
}

QString ChattingPolicyTexts::retry(const AppLocalizations &l10n)
{
    return l10n.uiKitRetry();
}

} // namespace tavrin
