#include "app/root/tab_pages.h"

#include "app/root/placeholder_page.h"

using namespace Qt::StringLiterals;

namespace tavrin {

QWidget *placeholderTabPage(ProviderContainer &, AppTab tab, QWidget *parent)
{
    auto *page = new PlaceholderPage(
        [tab](const AppLocalizations &l10n) { return localizedTitle(tab, l10n); }, false, parent);
    page->setObjectName(u"tabPage_"_s + appTabName(tab));
    return page;
}

} // namespace tavrin
