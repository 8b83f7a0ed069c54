#pragma once

#include "app/root/app_tab.h"
#include "app/root/navigation_item_model.h"
#include "app/root/root_route.h"
#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "core/state/provider_container.h"
#include "core/state/required_override.h"
#include "core/state/subscription.h"

#include <QList>
#include <QSet>
#include <QString>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;

/// A text of a row in the catalogue's language.
using AreaText = std::function<QString(const AppLocalizations &)>;
/// The home page of a tab, built once on the tab's first selection and kept.
using AreaTabPageBuilder = std::function<QWidget *(ProviderContainer &, QWidget *parent)>;
/// The page of an entry gate, shown while the gate stops the session.
using AreaEntryPageBuilder = std::function<QWidget *(ProviderContainer &, QWidget *parent)>;
/// Runs an action of the shell's bars; `context` is a widget of the calling view.
using AreaAction = std::function<void(ProviderContainer &, QWidget *context)>;
/// A router on the signed-in user's private channel, one instance per user id.
using AreaSocketRouter = FutureProvider<std::monostate>::family<QString>;

/// What the shell reads of the session, from the area that holds it.
struct ShellSession {
    /// From signing in to signing out, whichever page the root shows.
    bool signedIn = false;
    /// A user is known: their live channels can be impaired.
    bool hasUser = false;
    /// The user belongs to no organisation of their own and only takes part
    /// from outside: the sidebar offers them only the rows open to outsiders.
    bool outsiderOnly = false;
    /// Whom a main layout shows, as one key the signing-in area makes: a
    /// layout is kept across a wait for the same owner only.
    QString owner;

    bool operator==(const ShellSession &) const = default;
};

/// Where a sidebar item stands: under the logo (the account's switcher), or
/// between it and the tab rows (shortcuts).
enum class SidebarPlacement : quint8 { underLogo, aboveRows };

/// How a sidebar item is shown: `expanded` is set in the drawer (always
/// expanded), else the item follows sidebarExpandedProvider; `closeDrawer`
/// closes the drawer it lies in (empty in the desktop column).
struct SidebarItemForm {
    std::optional<bool> expanded;
    std::function<void()> closeDrawer;
};
using AreaSidebarItemBuilder =
    std::function<QWidget *(ProviderContainer &, const SidebarItemForm &, QWidget *parent)>;

/// Thrown at start-up when two areas claim one tab, page, router or name.
class DuplicateAreaRowError final : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// A kind of row that a reader outside the shell defines and reads itself (a
/// hub's pages, the cleaners a session's end runs): the registry only keeps
/// such rows, in their order. `claim()` names what a row takes; no two
/// rows of one kind may claim the same.
template <class Row>
concept AreaRowKind = std::movable<Row> && requires(const Row &row)
{
    {
        row.area
        } -> std::convertible_to<QString>;
    {
        row.claim()
        } -> std::convertible_to<QString>;
};

/// What each area adds to the shell, one row per thing it owns. Each area's
/// wiring file (src/app/<area>_wiring.cpp) adds its rows once per process;
/// the shell reads rows and names no area. A tab without a page row shows the
/// shell's empty page. Rows keep the order they were added in, which is the
/// order tabs are listed, gates are passed, routers start and cleaners run.
class AreaRegistry final {
public:
    /// A tab of the main layout.
    struct Tab {
        QString area;
        AppTab tab;
        AreaText title;
        /// The tab a session opens on, and where going back ends (one per program).
        bool home = false;
        /// Its sidebar row (its `tab` is this row's); none for a tab reached
        /// from elsewhere.
        std::optional<NavigationItemModel> sidebar = std::nullopt;
    };
    struct TabPage {
        QString area;
        AppTab tab;
        AreaTabPageBuilder build;
        /// The narrow form: the page brings its own top bar, so the shell
        /// leaves out its shared one.
        bool drawsOwnTopBar = false;
    };
    /// A gate the session passes before the main layout, with the page shown
    /// while it stops there.
    struct EntryPage {
        QString area;
        /// The page's name in the root's route.
        QString name;
        const Provider<EntryGate> *gate = nullptr;
        AreaEntryPageBuilder build;
    };
    /// Something the main layout needs before it is shown: the loader stands
    /// in while `waits` is true.
    struct LayoutGate {
        QString area;
        QString name;
        const Provider<bool> *waits = nullptr;
    };
    /// The session as the shell reads it (one per program).
    struct Session {
        QString area;
        const Provider<ShellSession> *session = nullptr;
    };
    /// The permissions the sidebar offers tabs by (one per program).
    struct TabAccess {
        QString area;
        const Provider<QSet<QString>> *permissions = nullptr;
    };
    /// A live channel of the session that can be in its error state: the
    /// shell says live updates are paused while it is, and reads it again once
    /// the service is reachable.
    struct LiveChannel {
        QString area;
        QString name;
        const Provider<bool> *faulted = nullptr;
        std::function<void(ProviderContainer &)> retry;
    };
    struct SidebarItem {
        QString area;
        /// The item's name, unique across areas.
        QString name;
        SidebarPlacement placement = SidebarPlacement::aboveRows;
        AreaSidebarItemBuilder build;
    };
    /// A button of the narrow form's top bar, after the title.
    struct TopBarAction {
        QString area;
        /// The button's object name, unique across areas.
        QString id;
        QString iconSvg;
        AreaText title;
        AreaAction run;
    };
    /// A step of going back in the narrow form, asked before the shell's own
    /// (back to the home tab); true when it went back.
    struct BackStep {
        QString area;
        QString name;
        std::function<bool(ProviderContainer &)> take;
    };
    struct SocketRouter {
        QString area;
        const AreaSocketRouter *router = nullptr;
    };
    /// A provider kept alive while the main layout is shown (a socket check
    /// coordinator, a resync after re-connections) or while a user is signed in.
    struct KeptProvider {
        QString area;
        const void *key = nullptr;
        std::function<Subscription(ProviderContainer &)> keep;
    };
    /// A subscription the window holds from its start to its close (the
    /// account's theme and text size applied to the whole process).
    struct WindowBinding {
        QString area;
        QString name;
        std::function<Subscription(ProviderContainer &)> bind;
    };

    AreaRegistry();
    ~AreaRegistry();
    AreaRegistry(const AreaRegistry &) = delete;
    AreaRegistry &operator=(const AreaRegistry &) = delete;

    /// Each throws DuplicateAreaRowError naming both areas when the tab, the
    /// home tab, the tab's page, the entry page, the gate, the session, the
    /// tab access, the channel, the sidebar item, the bar action, the back
    /// step, the router, the kept provider or the binding is taken.
    void addTab(Tab row);
    void addTabPage(TabPage row);
    void addEntryPage(EntryPage row);
    void addLayoutGate(LayoutGate row);
    void setSession(Session row);
    void setTabAccess(TabAccess row);
    void addLiveChannel(LiveChannel row);
    void addSidebarItem(SidebarItem row);
    void addTopBarAction(TopBarAction row);
    void addBackStep(BackStep row);
    void addSocketRouter(QString area, const AreaSocketRouter &router);
    template <class P>
    void keepWhileShown(QString area, const P &provider)
    {
        addKept(m_keptWhileShown, keeper(std::move(area), provider));
    }
    /// Kept from sign-in to sign-out, whichever screen the root shows.
    template <class P>
    void keepWhileSignedIn(QString area, const P &provider)
    {
        addKept(m_keptWhileSignedIn, keeper(std::move(area), provider));
    }
    void addWindowBinding(WindowBinding row);

    /// A row of a kind its reader defines; throws DuplicateAreaRowError naming
    /// both areas when another row of the kind made the same claim.
    template <AreaRowKind Row>
    void add(Row row)
    {
        std::vector<Row> &kind = rowsOf<Row>();
        const QString claim = row.claim();
        for (const Row &each : kind) {
            if (each.claim() == claim)
                refuse(claim, each.area, row.area);
        }
        kind.push_back(std::move(row));
    }
    /// The rows of a reader's kind, in their order; empty when no area added one.
    template <AreaRowKind Row>
    [[nodiscard]] const std::vector<Row> &rows() const
    {
        static const std::vector<Row> none;
        const auto found = m_areaKinds.find(std::type_index(typeid(Row)));
        return found == m_areaKinds.end()
                   ? none
                   : *static_cast<const std::vector<Row> *>(found->second.get());
    }
    /// The first row of a reader's kind that `match` accepts; null without one.
    template <AreaRowKind Row, class Match>
    [[nodiscard]] const Row *find(Match match) const
    {
        for (const Row &row : rows<Row>()) {
            if (match(row))
                return &row;
        }
        return nullptr;
    }

    /// Null when no row names it.
    [[nodiscard]] const Tab *tab(const AppTab &tab) const;
    [[nodiscard]] const TabPage *tabPage(const AppTab &tab) const;
    [[nodiscard]] const EntryPage *entryPage(const QString &name) const;
    [[nodiscard]] const Session *session() const { return m_session ? &*m_session : nullptr; }
    [[nodiscard]] const TabAccess *tabAccess() const
    {
        return m_tabAccess ? &*m_tabAccess : nullptr;
    }
    /// The tab marked home, else the first tab; a null tab without tabs.
    [[nodiscard]] AppTab homeTab() const;
    /// The tab's title from its row; empty for a tab no row declares.
    [[nodiscard]] QString tabTitle(const AppTab &tab, const AppLocalizations &l10n) const;
    /// The sidebar rows of the tabs, in the tabs' order.
    [[nodiscard]] QList<NavigationItemModel> sidebarRows() const;

    [[nodiscard]] const std::vector<Tab> &tabs() const { return m_tabs; }
    [[nodiscard]] const std::vector<TabPage> &tabPages() const { return m_tabPages; }
    [[nodiscard]] const std::vector<EntryPage> &entryPages() const { return m_entryPages; }
    [[nodiscard]] const std::vector<LayoutGate> &layoutGates() const { return m_layoutGates; }
    [[nodiscard]] const std::vector<LiveChannel> &liveChannels() const { return m_liveChannels; }
    [[nodiscard]] const std::vector<SidebarItem> &sidebarItems() const { return m_sidebarItems; }
    [[nodiscard]] const std::vector<TopBarAction> &topBarActions() const { return m_topBarActions; }
    [[nodiscard]] const std::vector<BackStep> &backSteps() const { return m_backSteps; }
    [[nodiscard]] const std::vector<SocketRouter> &socketRouters() const { return m_routers; }
    [[nodiscard]] const std::vector<KeptProvider> &keptWhileShown() const
    {
        return m_keptWhileShown;
    }
    [[nodiscard]] const std::vector<KeptProvider> &keptWhileSignedIn() const
    {
        return m_keptWhileSignedIn;
    }
    [[nodiscard]] const std::vector<WindowBinding> &windowBindings() const
    {
        return m_windowBindings;
    }

private:
    template <class P>
    static KeptProvider keeper(QString area, const P &provider)
    {
        return KeptProvider{std::move(area), &provider, [&provider](ProviderContainer &c) {
                                return c.listen(provider, [](const auto &) {});
                            }};
    }
    static void addKept(std::vector<KeptProvider> &rows, KeptProvider row);
    /// Two areas claiming one thing is a wiring bug: it stops start-up naming both.
    [[noreturn]] static void refuse(const QString &what, const QString &first,
                                    const QString &second);

    template <class Row>
    std::vector<Row> &rowsOf()
    {
        std::shared_ptr<void> &kind = m_areaKinds[std::type_index(typeid(Row))];
        if (!kind)
            kind = std::make_shared<std::vector<Row>>();
        return *static_cast<std::vector<Row> *>(kind.get());
    }

    std::vector<Tab> m_tabs;
    std::vector<TabPage> m_tabPages;
    std::vector<EntryPage> m_entryPages;
    std::vector<LayoutGate> m_layoutGates;
    std::optional<Session> m_session;
    std::optional<TabAccess> m_tabAccess;
    std::vector<LiveChannel> m_liveChannels;
    std::vector<SidebarItem> m_sidebarItems;
    std::vector<TopBarAction> m_topBarActions;
    std::vector<BackStep> m_backSteps;
    std::vector<SocketRouter> m_routers;
    std::vector<KeptProvider> m_keptWhileShown;
    std::vector<KeptProvider> m_keptWhileSignedIn;
    std::vector<WindowBinding> m_windowBindings;
    /// The readers' kinds, each a std::vector of its row type.
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_areaKinds;
};

/// The process's rows, set by the composition in every session container.
inline const Provider<std::shared_ptr<const AreaRegistry>> areaRegistryProvider{
    mustBeOverridden<std::shared_ptr<const AreaRegistry>>("areaRegistryProvider"),
    {.name = "areaRegistryProvider"}};

/// The session from its row; signed out without one.
inline const Provider<ShellSession> shellSessionProvider{
    [](Ref &ref) {
        const AreaRegistry::Session *row = ref.watch(areaRegistryProvider)->session();
        return row ? ref.watch(*row->session) : ShellSession();
    },
    {.name = "shellSessionProvider"}};

/// The permissions the sidebar offers tabs by, from their row; none without one.
inline const Provider<QSet<QString>> tabPermissionsProvider{
    [](Ref &ref) {
        const AreaRegistry::TabAccess *row = ref.watch(areaRegistryProvider)->tabAccess();
        return row ? ref.watch(*row->permissions) : QSet<QString>();
    },
    {.name = "tabPermissionsProvider"}};

/// What the window shows, from the entry gates and the layout's gates.
inline const Provider<RootRoute> rootRouteProvider{
    [](Ref &ref) {
        const std::shared_ptr<const AreaRegistry> rows = ref.watch(areaRegistryProvider);
        QList<EntryStep> gates;
        for (const AreaRegistry::EntryPage &row : rows->entryPages())
            gates.append(EntryStep{row.name, ref.watch(*row.gate)});
        bool layoutWaits = false;
        for (const AreaRegistry::LayoutGate &row : rows->layoutGates())
            layoutWaits = ref.watch(*row.waits) || layoutWaits;
        return decideRootRoute(gates, layoutWaits);
    },
    {.autoDispose = true, .name = "rootRouteProvider"}};

/// The page of `tab` from its row, else the shell's titled empty page.
[[nodiscard]] QWidget *buildTabPage(ProviderContainer &container, const AppTab &tab,
                                    QWidget *parent);
/// Whether `tab`'s page brings its own top bar (from its row; false without one).
[[nodiscard]] bool tabDrawsOwnTopBar(ProviderContainer &container, const AppTab &tab);
/// The page of the entry gate `name` from its row, else the shell's empty page.
[[nodiscard]] QWidget *buildEntryPage(ProviderContainer &container, const QString &name,
                                      QWidget *parent);

} // namespace tavrin
