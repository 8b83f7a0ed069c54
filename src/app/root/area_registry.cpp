#include "app/root/area_registry.h"

#include "app/root/placeholder_page.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Two areas claiming one thing is a wiring bug: it stops start-up naming both.
template <class Row, class Same>
void refuseTaken(const std::vector<Row> &rows, const QString &area, const QString &what, Same same)
{
    const auto taken = std::find_if(rows.begin(), rows.end(), same);
    if (taken == rows.end())
        return;
    throw DuplicateAreaRowError(
        (what + u" is registered by both \""_s + taken->area + u"\" and \""_s + area + u"\""_s)
            .toStdString());
}

QString unsavedFlagName(bool LogoutUnsavedWork::*flag)
{
    if (flag == &LogoutUnsavedWork::transcriptDraft)
        return u"transcriptDraft"_s;
    if (flag == &LogoutUnsavedWork::outbox)
        return u"outbox"_s;
    return u"composerDrafts"_s;
}

} // namespace

void AreaRegistry::addTabPage(TabPage row)
{
    refuseTaken(m_tabPages, row.area, u"tab \""_s + appTabName(row.tab) + u"\""_s,
                [&](const TabPage &each) { return each.tab == row.tab; });
    m_tabPages.push_back(std::move(row));
}

void AreaRegistry::addSettingsPage(SettingsPage row)
{
    refuseTaken(m_settingsPages, row.area, u"settings category \""_s + row.categoryId + u"\""_s,
                [&](const SettingsPage &each) { return each.categoryId == row.categoryId; });
    m_settingsPages.push_back(std::move(row));
}

void AreaRegistry::addRootPage(RootPage row)
{
    refuseTaken(m_rootPages, row.area, u"a root route's page"_s,
                [&](const RootPage &each) { return each.route == row.route; });
    m_rootPages.push_back(std::move(row));
}

void AreaRegistry::addMenuPage(MenuPage row)
{
    refuseTaken(m_menuPages, row.area, u"menu row \""_s + row.id + u"\""_s,
                [&](const MenuPage &each) { return each.id == row.id; });
    m_menuPages.push_back(std::move(row));
}

void AreaRegistry::addSocketRouter(QString area, const AreaSocketRouter &router)
{
    refuseTaken(m_routers, area, u"a socket router"_s,
                [&](const SocketRouter &each) { return each.router == &router; });
    m_routers.push_back(SocketRouter{std::move(area), &router});
}

void AreaRegistry::addKept(std::vector<KeptProvider> &rows, KeptProvider row)
{
    refuseTaken(rows, row.area, u"a kept provider"_s,
                [&](const KeptProvider &each) { return each.key == row.key; });
    rows.push_back(std::move(row));
}

void AreaRegistry::addWindowBinding(WindowBinding row)
{
    refuseTaken(m_windowBindings, row.area, u"window binding \""_s + row.name + u"\""_s,
                [&](const WindowBinding &each) { return each.name == row.name; });
    m_windowBindings.push_back(std::move(row));
}

void AreaRegistry::addUnsavedWork(UnsavedWork row)
{
    refuseTaken(m_unsavedWork, row.area, u"unsaved work \""_s + unsavedFlagName(row.flag) + u"\""_s,
                [&](const UnsavedWork &each) { return each.flag == row.flag; });
    m_unsavedWork.push_back(std::move(row));
}

void AreaRegistry::addSessionCleaner(SessionCleaner row)
{
    refuseTaken(m_cleaners, row.area, u"cleaner \""_s + row.name + u"\""_s,
                [&](const SessionCleaner &each) { return each.name == row.name; });
    m_cleaners.push_back(std::move(row));
}

const AreaRegistry::TabPage *AreaRegistry::tabPage(AppTab tab) const
{
    const auto found = std::find_if(m_tabPages.begin(), m_tabPages.end(),
                                    [tab](const TabPage &row) { return row.tab == tab; });
    return found == m_tabPages.end() ? nullptr : &*found;
}

const AreaRegistry::SettingsPage *AreaRegistry::settingsPage(const QString &categoryId) const
{
    const auto found =
        std::find_if(m_settingsPages.begin(), m_settingsPages.end(),
                     [&](const SettingsPage &row) { return row.categoryId == categoryId; });
    return found == m_settingsPages.end() ? nullptr : &*found;
}

const AreaRegistry::RootPage *AreaRegistry::rootPage(RootRoute route) const
{
    const auto found = std::find_if(m_rootPages.begin(), m_rootPages.end(),
                                    [route](const RootPage &row) { return row.route == route; });
    return found == m_rootPages.end() ? nullptr : &*found;
}

const AreaRegistry::MenuPage *AreaRegistry::menuPage(const QString &id) const
{
    const auto found = std::find_if(m_menuPages.begin(), m_menuPages.end(),
                                    [&](const MenuPage &row) { return row.id == id; });
    return found == m_menuPages.end() ? nullptr : &*found;
}

QWidget *buildTabPage(ProviderContainer &container, AppTab tab, QWidget *parent)
{
    const std::shared_ptr<const AreaRegistry> registry = container.read(areaRegistryProvider);
    if (const AreaRegistry::TabPage *row = registry->tabPage(tab)) {
        if (QWidget *page = row->build(container, parent))
            return page;
    }
    auto *page = new PlaceholderPage(
        [tab](const AppLocalizations &l10n) { return localizedTitle(tab, l10n); }, false, parent);
    page->setObjectName(u"tabPage_"_s + appTabName(tab));
    return page;
}

bool tabDrawsOwnTopBar(ProviderContainer &container, AppTab tab)
{
    const AreaRegistry::TabPage *row = container.read(areaRegistryProvider)->tabPage(tab);
    return row && row->drawsOwnTopBar;
}

QWidget *buildRootPage(ProviderContainer &container, RootRoute route, QWidget *parent)
{
    const std::shared_ptr<const AreaRegistry> registry = container.read(areaRegistryProvider);
    if (const AreaRegistry::RootPage *row = registry->rootPage(route)) {
        if (QWidget *page = row->build(container, parent))
            return page;
    }
    // No area signs in or makes the first company: the window says so plainly.
    auto *page =
        new PlaceholderPage([](const AppLocalizations &) { return QString(); }, false, parent);
    page->setObjectName(u"rootPlaceholder"_s);
    return page;
}

} // namespace tavrin
