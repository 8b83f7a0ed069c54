#include "app/root/shell_menu_actions.h"

#include "app/root/company_menu.h"
#include "app/root/placeholder_page.h"
#include "app/root/session_company_providers.h"
#include "core/session/session_scope_controller.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/presentation/logout_confirm.h"
#include "features/profile/presentation/user_profile_side_sheet.h"
#include "features/settings/presentation/personal_setting_page.h"
#include "l10n/app_localizations.h"
#include "shared/navigation/navigator.h"

#include <QWidget>

#include <QCoroTask>

namespace tavrin {

namespace {

void pushPlaceholder(QWidget *context, PlaceholderPage::TitleOf title)
{
    Navigator *navigator = Navigator::root();
    if (!navigator)
        navigator = Navigator::of(context);
    if (!navigator)
        return;
    QCoro::connect(navigator->push(new PlaceholderPage(std::move(title), true)), navigator,
                   [](const std::optional<QVariant> &) {});
}

} // namespace

ShellMenuActions::~ShellMenuActions() = default;

void ShellMenuActions::switchCompany(ProviderContainer &container, Company company, QWidget *)
{
    const std::optional<Company> &current = container.read(sessionProvider).currentCompany;
    if (current && current->id == company.id)
        return;
    container.read(sessionProvider.notifier()).updateCurrentCompany(std::move(company));
    // A new company means new caches, channels and roles: a fresh session container.
    container.read(sessionScopeControllerProvider)->reset();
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

void ShellMenuActions::pushCompanyPage(ProviderContainer &, QWidget *context)
{
    pushPlaceholder(context, [](const AppLocalizations &l10n) { return l10n.shellTabCompany(); });
}

void ShellMenuActions::signOut(ProviderContainer &container, QWidget *context)
{
    QCoro::connect(confirmAndLogout(context, container), context, [](bool) {});
}

void runMenuChoice(ProviderContainer &container, const CompanyMenuChoice &choice, QWidget *context)
{
    const std::shared_ptr<ShellMenuActions> actions = container.read(shellMenuActionsProvider);
    switch (choice.kind) {
    case CompanyMenuChoice::Kind::company:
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
    }
}

QString menuUserName(ProviderContainer &container)
{
    const AsyncValue<std::optional<User>> &profile = container.read(fetchProfileProvider);
    if (profile.value() && *profile.value())
        return (*profile.value())->name;
    const std::optional<User> &user = container.read(sessionProvider).user;
    return user ? user->name : QString();
}

} // namespace tavrin
