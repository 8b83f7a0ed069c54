/*
 * Turns a menu choice into an action. runMenuChoice() reads the actions object from the container
 * and calls the method for the choice's kind, except for an area's row, which it finds in the
 * registry and opens directly. The base class here acts only on sign-out, and an overriding class
 * supplies the rest. pushShellPage() and menuUserName() are helpers for the menus and their rows.
 */
#include "app/company_menu/shell_menu_actions.h"

#include "app/company_menu/company_menu.h"
#include "app/company_menu/company_menu_page.h"
#include "app/root/area_registry.h"
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/presentation/logout_confirm.h"
#include "features/profile/domain/profile_providers.h"
#include "shared/navigation/navigator.h"

#include <QWidget>

#include <QCoroTask>

namespace tavrin {

ShellMenuActions::~ShellMenuActions() = default;

// The company, profile and settings areas bring these; a shell without them
// offers the rows and opens nothing.
void ShellMenuActions::switchCompany(ProviderContainer &, Company, QWidget *) {}
void ShellMenuActions::showUserProfile(ProviderContainer &, QWidget *) {}
void ShellMenuActions::showPersonalSettings(ProviderContainer &, QWidget *) {}
void ShellMenuActions::pushCompanyPage(ProviderContainer &, QWidget *) {}

void ShellMenuActions::signOut(ProviderContainer &container, QWidget *context)
{
    // Returns without waiting for the user's answer, and the outcome is dropped.
    startDetached(confirmAndLogout(context, container), context, [](bool) {});
}

// Callers give up `page` here: it goes to a navigator or is deleted, so it must not be used after
// the call.
void pushShellPage(QWidget *context, QWidget *page)
{
    // The root navigator wins even when `context` has a nearer one.
    Navigator *navigator = Navigator::root();
    if (!navigator)
        navigator = Navigator::of(context);
    if (!navigator) {
        delete page;
        return;
    }
    startDetached(navigator->push(page), navigator, [](const std::optional<QVariant> &) {});
}

void runMenuChoice(ProviderContainer &container, const CompanyMenuChoice &choice, QWidget *context)
{
    // Holding a shared pointer keeps the actions object alive through the call, even if the
    // provider drops it while the session is being rebuilt or reset.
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
    case CompanyMenuChoice::Kind::areaPage:
        // The choice carries only the row's id, so the row is looked up now, and an id that
        // matches none opens nothing.
        if (const CompanyMenuPage *page =
                container.read(areaRegistryProvider)
                    ->find<CompanyMenuPage>(
                        [&](const CompanyMenuPage &row) { return row.id == choice.pageId; }))
            page->open(container, context);
        return;
    }
}

QString menuUserName(ProviderContainer &container)
{
    const AsyncValue<std::optional<User>> &profile = container.read(fetchProfileProvider);
    // Two levels must be filled: the fetch must hold a value, and that value must hold a user.
    // Otherwise the session's user is taken. A fetched user with an empty name still counts, and
    // the empty name is returned.
    if (profile.value() && *profile.value())
        return (*profile.value())->name;
    const std::optional<User> &user = container.read(sessionProvider).user;
    return user ? user->name : QString();
}

} // namespace tavrin
