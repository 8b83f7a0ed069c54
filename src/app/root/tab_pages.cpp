/*
 * Picks the page widget for a tab. Company, profile and settings get their own pages, and the
 * remaining tabs fall through to a PlaceholderPage that knows nothing but its title.
 */
#include "app/root/tab_pages.h"

#include "app/root/placeholder_page.h"
#include "features/company/presentation/company_list_page.h"
#include "features/profile/presentation/mobile_profile_page.h"
#include "features/settings/presentation/settings_page.h"

using namespace Qt::StringLiterals;

namespace tavrin {

QWidget *placeholderTabPage(ProviderContainer &container, AppTab tab, QWidget *parent)
{
    if (tab == AppTab::company) {
        auto *companies = new CompanyListPage(container, parent);
        companies->setObjectName(u"tabPage_"_s + appTabName(tab));
        return companies;
    }
    // The profile and settings areas bring their own pages.
    if (tab == AppTab::profile)
        return new MobileProfilePage(container, parent);
    if (tab == AppTab::settings)
        return new SettingsPage(container, parent);
    // The tab is captured by value because the title callback can run after this function has
    // returned.
    auto *page = new PlaceholderPage(
        [tab](const AppLocalizations &l10n) { return localizedTitle(tab, l10n); }, false, parent);
    page->setObjectName(u"tabPage_"_s + appTabName(tab));
    return page;
}

} // namespace tavrin
