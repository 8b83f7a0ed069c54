/*
 * Collects what the areas add to the shell and answers the shell's lookups. Each adding method
 * first checks that its claim is free and only then stores the row, so a refused row leaves the
 * registry unchanged and a lookup has at most one match. The free functions at the end read the
 * registry from a container and build a page from its row, or an empty page when there is none.
 * Lookups return pointers into the vectors, so all rows should be in place before readers hold on
 * to one.
 */
#include "app/root/area_registry.h"

#include "app/root/placeholder_page.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Throws when a stored row meets `same`, naming the earlier area first. The thrower comes in as a
// function pointer because AreaRegistry::refuse is private and cannot be named from here.
template <class Row, class Same>
void refuseTaken(const std::vector<Row> &rows, const QString &area, const QString &what, Same same,
                 void (*refuse)(const QString &, const QString &, const QString &))
{
    const auto taken = std::find_if(rows.begin(), rows.end(), same);
    if (taken != rows.end())
        refuse(what, taken->area, area);
}

// The pointer stays valid only until another row is added to the same vector, which may move its
// elements.
template <class Row, class Same>
const Row *findRow(const std::vector<Row> &rows, Same same)
{
    const auto found = std::find_if(rows.begin(), rows.end(), same);
    return found == rows.end() ? nullptr : &*found;
}

QString quoted(const QString &kind, const QString &name)
{
    return kind + u" \""_s + name + u"\""_s;
}

} // namespace

AreaRegistry::AreaRegistry() = default;
AreaRegistry::~AreaRegistry() = default;

void AreaRegistry::refuse(const QString &what, const QString &first, const QString &second)
{
    // For example, a second claim on the tab "note" by areas "first" and "second" reads: tab
    // "note" is registered by both "first" and "second".
    throw DuplicateAreaRowError(
        (what + u" is registered by both \""_s + first + u"\" and \""_s + second + u"\""_s)
            .toStdString());
}

void AreaRegistry::addTab(Tab row)
{
    refuseTaken(
        m_tabs, row.area, quoted(u"tab"_s, row.tab.key()),
        [&](const Tab &each) { return each.tab == row.tab; }, &refuse);
    // Only a row that asks to be home is compared with the others. Both checks come before the row
    // is stored, so failing this one does not leave a half-accepted tab behind.
    if (row.home) {
        refuseTaken(
            m_tabs, row.area, u"the home tab"_s, [](const Tab &each) { return each.home; },
            &refuse);
    }
    // Overwrites whatever tab the area put into its sidebar row, so the entry cannot lead to a
    // different tab than the one declared.
    if (row.sidebar)
        row.sidebar->tab = row.tab;
    m_tabs.push_back(std::move(row));
}

// The tab itself is not looked up, so a page may be added before its tab and the order of the
// areas' wiring does not matter here.
void AreaRegistry::addTabPage(TabPage row)
{
    refuseTaken(
        m_tabPages, row.area, quoted(u"tab"_s, row.tab.key()) + u"'s page"_s,
        [&](const TabPage &each) { return each.tab == row.tab; }, &refuse);
    m_tabPages.push_back(std::move(row));
}

void AreaRegistry::addEntryPage(EntryPage row)
{
    refuseTaken(
        m_entryPages, row.area, quoted(u"entry page"_s, row.name),
        [&](const EntryPage &each) { return each.name == row.name; }, &refuse);
    m_entryPages.push_back(std::move(row));
}

// Names are unique within one kind of row only: the roles area uses "current_role" for both a
// layout gate and a live channel.
void AreaRegistry::addLayoutGate(LayoutGate row)
{
    refuseTaken(
        m_layoutGates, row.area, quoted(u"layout gate"_s, row.name),
        [&](const LayoutGate &each) { return each.name == row.name; }, &refuse);
    m_layoutGates.push_back(std::move(row));
}

void AreaRegistry::setSession(Session row)
{
    // There is a single slot, so a second session is refused even when it comes from the same
    // area.
    if (m_session)
        refuse(u"the session"_s, m_session->area, row.area);
    m_session = std::move(row);
}

void AreaRegistry::setTabAccess(TabAccess row)
{
    if (m_tabAccess)
        refuse(u"the tabs' permissions"_s, m_tabAccess->area, row.area);
    m_tabAccess = std::move(row);
}

void AreaRegistry::addLiveChannel(LiveChannel row)
{
    refuseTaken(
        m_liveChannels, row.area, quoted(u"live channel"_s, row.name),
        [&](const LiveChannel &each) { return each.name == row.name; }, &refuse);
    m_liveChannels.push_back(std::move(row));
}

void AreaRegistry::addSidebarItem(SidebarItem row)
{
    refuseTaken(
        m_sidebarItems, row.area, quoted(u"sidebar item"_s, row.name),
        [&](const SidebarItem &each) { return each.name == row.name; }, &refuse);
    m_sidebarItems.push_back(std::move(row));
}

void AreaRegistry::addTopBarAction(TopBarAction row)
{
    refuseTaken(
        m_topBarActions, row.area, quoted(u"top bar action"_s, row.id),
        [&](const TopBarAction &each) { return each.id == row.id; }, &refuse);
    m_topBarActions.push_back(std::move(row));
}

void AreaRegistry::addBackStep(BackStep row)
{
    refuseTaken(
        m_backSteps, row.area, quoted(u"back step"_s, row.name),
        [&](const BackStep &each) { return each.name == row.name; }, &refuse);
    m_backSteps.push_back(std::move(row));
}

void AreaRegistry::addSocketRouter(QString area, const AreaSocketRouter &router)
{
    // A router has no name, so it is recognised by its address; one area may add several different
    // routers.
    refuseTaken(
        m_routers, area, u"a socket router"_s,
        [&](const SocketRouter &each) { return each.router == &router; }, &refuse);
    m_routers.push_back(SocketRouter{std::move(area), &router});
}

// Serves both lists of kept providers. Only the list passed in is searched, so one provider may be
// kept while the layout is shown and also while a user is signed in.
void AreaRegistry::addKept(std::vector<KeptProvider> &rows, KeptProvider row)
{
    refuseTaken(
        rows, row.area, u"a kept provider"_s,
        [&](const KeptProvider &each) { return each.key == row.key; }, &refuse);
    rows.push_back(std::move(row));
}

void AreaRegistry::addWindowBinding(WindowBinding row)
{
    refuseTaken(
        m_windowBindings, row.area, quoted(u"window binding"_s, row.name),
        [&](const WindowBinding &each) { return each.name == row.name; }, &refuse);
    m_windowBindings.push_back(std::move(row));
}

const AreaRegistry::Tab *AreaRegistry::tab(const AppTab &tab) const
{
    return findRow(m_tabs, [&](const Tab &row) { return row.tab == tab; });
}

const AreaRegistry::TabPage *AreaRegistry::tabPage(const AppTab &tab) const
{
    return findRow(m_tabPages, [&](const TabPage &row) { return row.tab == tab; });
}

const AreaRegistry::EntryPage *AreaRegistry::entryPage(const QString &name) const
{
    return findRow(m_entryPages, [&](const EntryPage &row) { return row.name == name; });
}

AppTab AreaRegistry::homeTab() const
{
    // addTab lets only one row be home, so the first match is the only one.
    if (const Tab *home = findRow(m_tabs, [](const Tab &row) { return row.home; }))
        return home->tab;
    return m_tabs.empty() ? AppTab() : m_tabs.front().tab;
}

QString AreaRegistry::tabTitle(const AppTab &tab, const AppLocalizations &l10n) const
{
    // The parameter hides the method of the same name, hence the explicit this.
    const Tab *row = this->tab(tab);
    return row && row->title ? row->title(l10n) : QString();
}

QList<NavigationItemModel> AreaRegistry::sidebarRows() const
{
    QList<NavigationItemModel> rows;
    for (const Tab &tab : m_tabs) {
        if (tab.sidebar)
            rows.append(*tab.sidebar);
    }
    return rows;
}

QWidget *buildTabPage(ProviderContainer &container, const AppTab &tab, QWidget *parent)
{
    const std::shared_ptr<const AreaRegistry> registry = container.read(areaRegistryProvider);
    if (const AreaRegistry::TabPage *row = registry->tabPage(tab)) {
        // A builder may return null, which leads to the placeholder just as a missing row does.
        if (QWidget *page = row->build(container, parent))
            return page;
    }
    // The title is looked up when the page asks for it, so the callback shares ownership of the
    // registry and keeps its own copy of the tab.
    auto *page = new PlaceholderPage(
        [registry, tab](const AppLocalizations &l10n) { return registry->tabTitle(tab, l10n); },
        false, parent);
    // Only the placeholder is named here; a page built from a row is returned as its builder left
    // it.
    page->setObjectName(u"tabPage_"_s + tab.key());
    return page;
}

bool tabDrawsOwnTopBar(ProviderContainer &container, const AppTab &tab)
{
    const AreaRegistry::TabPage *row = container.read(areaRegistryProvider)->tabPage(tab);
    return row && row->drawsOwnTopBar;
}

QWidget *buildEntryPage(ProviderContainer &container, const QString &name, QWidget *parent)
{
    const std::shared_ptr<const AreaRegistry> registry = container.read(areaRegistryProvider);
    if (const AreaRegistry::EntryPage *row = registry->entryPage(name)) {
        // A gate's row may come without a builder, and calling an empty std::function would throw.
        if (row->build) {
            if (QWidget *page = row->build(container, parent))
                return page;
        }
    }
    // A gate without a page of its own: the window says so plainly.
    auto *page =
        new PlaceholderPage([](const AppLocalizations &) { return QString(); }, false, parent);
    page->setObjectName(u"rootPlaceholder"_s);
    return page;
}

} // namespace tavrin
