#include "app/company_wiring.h"

#include "app/company_menu/company_menu_page.h"
#include "app/company_menu/company_sidebar_slot.h"
#include "app/company_menu/shell_menu_actions.h"
#include "app/navigation_wiring.h"
#include "app/root/area_registry.h"
#include "app/settings_category_pages.h"
#include "core/state/owned_subscription.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/company/data/company_list_socket_router.h"
#include "features/company/domain/company_providers.h"
#include "features/company/presentation/chatting_policy_page.h"
#include "features/company/presentation/company_list_page.h"
#include "features/company/presentation/company_list_settings_page.h"
#include "features/company/presentation/company_page.h"
#include "l10n/app_localizations.h"
#include "shared/states/async_value_widget.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QWidget *firstCompanyPage(ProviderContainer &container, QWidget *parent)
{
    auto *page = new CompanyPage(container, true, parent);
    // A company that adds this user arrives as a notice before the main
    // layout runs the routers: the session takes it and the root decision
    // moves on to the main layout.
    const std::optional<User> &user = container.read(sessionProvider).user;
    if (user && !user->id.isEmpty())
        keepWhileAlive(page, container.listen(companyListSocketProvider(user->id),
                                              [](const AsyncValue<std::monostate> &) {}));
    return page;
}

const Provider<EntryGate> firstCompanyGateProvider{
    [](Ref &ref) {
        return firstCompanyGate(ref.watch(hasCompanyProvider),
                                ref.watch(sessionProvider).hasExternalConversation);
    },
    {.autoDispose = true, .name = "firstCompanyGateProvider"}};

} // namespace

EntryGate firstCompanyGate(const AsyncValue<bool> &hasCompany, bool hasExternalConversation)
{
    bool companyHeld = false;
    switch (asyncBranch(
        hasCompany, AsyncBranchFlags{.skipLoadingOnRefresh = true, .skipLoadingOnReload = true})) {
    case AsyncBranch::Loading: return EntryGate::wait;
    case AsyncBranch::Error:
        // As if the user had no company: the outside-conversation rule decides.
        break;
    case AsyncBranch::Data: companyHeld = *hasCompany.value(); break;
    }
    return companyHeld || hasExternalConversation ? EntryGate::pass : EntryGate::stop;
}

void addCompanyRows(AreaRegistry &rows)
{
    rows.addTabPage({u"company"_s, app_tabs::kCompany,
                     [](ProviderContainer &container, QWidget *parent) -> QWidget * {
                         auto *companies = new CompanyListPage(container, parent);
                         companies->setObjectName(u"tabPage_company"_s);
                         return companies;
                     }});
    rows.add(SettingsCategoryRow{
        u"company"_s, u"chatting_policy"_s,
        [](ProviderContainer &container, AreaPageForm form, QWidget *parent) -> QWidget * {
            return new ChattingPolicyPage(container, form == AreaPageForm::desktop, parent);
        }});
    // Left by creating a company, being added to one, or signing out.
    rows.addEntryPage({u"company"_s, kFirstCompanyRoute.pageName(), &firstCompanyGateProvider,
                       &firstCompanyPage});
    rows.addSidebarItem({u"company"_s, u"companySwitcher"_s, SidebarPlacement::underLogo,
                         [](ProviderContainer &container, const SidebarItemForm &form,
                            QWidget *parent) -> QWidget * {
                             return new CompanySidebarSlot(container, form, parent);
                         }});
    // Every member may look through their companies, until the settings hub
    // places the list; the policies follow Company Settings.
    rows.add(CompanyMenuPage{
        u"company"_s, u"companyListSettingsRow"_s, u"assets/svgs/apartment_icon.svg"_s,
        [](const AppLocalizations &l10n) { return l10n.companyList(); }, MenuPlacement::everyMember,
        [](ProviderContainer &container, QWidget *context) {
            pushShellPage(context, new CompanyListSettingsPage(container, false));
        }});
    rows.add(CompanyMenuPage{
        u"company"_s, u"chattingPolicyRow"_s, u"assets/svgs/chatting_policy_icon.svg"_s,
        [](const AppLocalizations &l10n) { return l10n.chattingPolicyTitle(); },
        MenuPlacement::companySettings,
        [](ProviderContainer &container, QWidget *context) {
            pushShellPage(context, new ChattingPolicyPage(container, false));
        }});
    rows.addSocketRouter(u"company"_s, companyListSocketProvider);
    // A stale company list is fetched again while the main layout is shown.
    rows.keepWhileShown(u"company"_s, companyListRecoveryProvider);
}

} // namespace tavrin
