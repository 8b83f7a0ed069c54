/*
 * Carries out what was chosen in the company menu. runMenuChoice turns a choice into one call on
 * the actions object read from the container, so the provider decides which object acts. The
 * actions that open a page built here share pushPage; the others hand over to a feature's own
 * flow. Asynchronous results are ignored, and nothing here waits for a page, a switch or a
 * sign-out to finish.
 */
#include "app/root/shell_menu_actions.h"

#include "app/root/company_menu.h"
#include "app/root/session_company_providers.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/presentation/logout_confirm.h"
#include "features/company/presentation/chatting_policy_page.h"
#include "features/company/presentation/company_list_settings_page.h"
#include "features/company/presentation/company_page.h"
#include "features/company/presentation/switch_company_feedback.h"
#include "features/profile/presentation/user_profile_side_sheet.h"
#include "features/settings/presentation/personal_setting_page.h"
#include "l10n/app_localizations.h"
#include "shared/navigation/navigator.h"

#include <QCoreApplication>
#include <QWidget>

#include <QCoroTask>

namespace tavrin {

namespace {

// Takes charge of `page` in every case: it goes to a navigator or is deleted here, so callers must
// not touch it afterwards.
void pushPage(QWidget *context, QWidget *page)
{
    // The root navigator is preferred; the one around `context` serves only when there is no root.
    Navigator *navigator = Navigator::root();
    if (!navigator)
        navigator = Navigator::of(context);
    if (!navigator) {
        delete page;
        return;
    }
    // The callback is tied to the navigator rather than to `context`, and drops the page's result.
    QCoro::connect(navigator->push(page), navigator, [](const std::optional<QVariant> &) {});
}

} // namespace

ShellMenuActions::~ShellMenuActions() = default;

// The application object receives the result, so the callback does not depend on `context`, which
// may go away when the session is rebuilt.
void ShellMenuActions::switchCompany(ProviderContainer &container, Company company,
                                     QWidget *context)
{
    // The service learns of the switch first; a success rebuilds the session
    // container for the new company.
    QCoro::connect(switchCompanyWithFeedback(container, std::move(company), context),
                   QCoreApplication::instance(), [](bool) {});
}

void ShellMenuActions::showUserProfile(ProviderContainer &container, QWidget *context)
{
    if (context)
        showUserProfileSideSheet(container, context);
}

void ShellMenuActions::showPersonalSettings(ProviderContainer &container, QWidget *context)
{
    showPersonalSettingPage(container, context);
}

void ShellMenuActions::pushCompanyPage(ProviderContainer &container, QWidget *context)
{
    pushPage(context, new CompanyPage(container, false));
}

void ShellMenuActions::pushCompanyListSettings(ProviderContainer &container, QWidget *context)
{
    pushPage(context, new CompanyListSettingsPage(container, false));
}

void ShellMenuActions::pushChattingPolicy(ProviderContainer &container, QWidget *context)
{
    pushPage(context, new ChattingPolicyPage(container, false));
}

void ShellMenuActions::signOut(ProviderContainer &container, QWidget *context)
{
    // Here the callback is tied to `context`, unlike in switchCompany; the answer is ignored
    // either way.
    QCoro::connect(confirmAndLogout(context, container), context, [](bool) {});
}

void runMenuChoice(ProviderContainer &container, const CompanyMenuChoice &choice, QWidget *context)
{
    // The shared pointer keeps the actions object alive until the call returns, even if the
    // container lets go of it meanwhile.
    const std::shared_ptr<ShellMenuActions> actions = container.read(shellMenuActionsProvider);
    switch (choice.kind) {
    case CompanyMenuChoice::Kind::company:
        // A company choice that carries no company does nothing.
        if (choice.company)
            actions->switchCompany(container, *choice.company, context);
        return;
    case CompanyMenuChoice::Kind::profile: actions->showUserProfile(container, context); return;
    case CompanyMenuChoice::Kind::personalSetting:
        actions->showPersonalSettings(container, context);
        return;
    case CompanyMenuChoice::Kind::createCompany:
        actions->pushCompanyPage(container, context);
        return;
    case CompanyMenuChoice::Kind::signOut: actions->signOut(container, context); return;
    case CompanyMenuChoice::Kind::companyList:
        actions->pushCompanyListSettings(container, context);
        return;
    case CompanyMenuChoice::Kind::chattingPolicy:
        actions->pushChattingPolicy(container, context);
        return;
    }
}

QString menuUserName(ProviderContainer &container)
{
    const AsyncValue<std::optional<User>> &profile = container.read(fetchProfileProvider);
    // The outer check asks whether a profile value has arrived, the inner one whether it holds a
    // user. A fetched profile with an empty name is returned as it is.
    if (profile.value() && *profile.value())
        return (*profile.value())->name;
    // Otherwise the session's own user gives the name, and without one the result is empty.
    const std::optional<User> &user = container.read(sessionProvider).user;
    return user ? user->name : QString();
}

} // namespace tavrin
