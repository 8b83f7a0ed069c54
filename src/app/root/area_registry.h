#pragma once

#include "app/root/app_tab.h"
#include "app/root/root_route.h"
#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "core/state/provider_container.h"
#include "core/state/required_override.h"
#include "core/state/subscription.h"
#include "features/auth/domain/local_data_cleaner.h"
#include "features/auth/domain/unsaved_work_source.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class AppDatabase;
class AppLocalizations;
class SharedPrefUtils;

/// Where a category page stands: beside its list on a desktop-sized window,
/// or pushed on its own in a narrow one (with its own bar and way back).
enum class AreaPageForm : quint8 { desktop, narrow };

/// The home page of a tab, built once on the tab's first selection and kept.
using AreaTabPageBuilder = std::function<QWidget *(ProviderContainer &, QWidget *parent)>;
/// A page of one settings category.
using AreaSettingsPageBuilder =
    std::function<QWidget *(ProviderContainer &, AreaPageForm, QWidget *parent)>;
/// The page of a root route that an area fills (signing in, the first company).
using AreaRootPageBuilder = std::function<QWidget *(ProviderContainer &, QWidget *parent)>;
/// Opens an area's page from the company menu; `context` is a widget of the menu's view.
using AreaMenuPageOpener = std::function<void(ProviderContainer &, QWidget *context)>;
/// A router on the signed-in user's private channel, one instance per user id.
using AreaSocketRouter = FutureProvider<std::monostate>::family<QString>;

/// The device's stores as a session's sign-out sees them. Either may be null
/// (a cleaner or probe over a missing store finds and clears nothing).
struct AreaStores {
    AppDatabase *database = nullptr;
    SharedPrefUtils *prefs = nullptr;
};

/// Which cleaner list a cleaner joins: the server's cached copies (also
/// emptied by "clear cache"), or work only this device holds.
enum class CleanerStage : quint8 { serverCache, localWork };

/// Where a menu row stands in the company menu: after the companies, for every
/// member, or after Company Settings, for those allowed to see them.
enum class MenuPlacement : quint8 { everyMember, companySettings };

/// Thrown at start-up when two areas claim one tab, category, router or name.
class DuplicateAreaRowError final : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// What each area adds to the shell, one row per thing it owns. Each area's
/// wiring file (src/app/<area>_wiring.cpp) adds its rows once per process;
/// the shell reads rows and names no area. A tab or category without a row
/// shows the shell's empty page. Rows keep the order they were added in,
/// which is the order routers start and cleaners run.
class AreaRegistry final {
public:
    struct TabPage {
        QString area;
        AppTab tab;
        AreaTabPageBuilder build;
        /// The narrow form: the page brings its own top bar, so the shell
        /// leaves out its shared one.
        bool drawsOwnTopBar = false;
    };
    struct SettingsPage {
        QString area;
        QString categoryId;
        AreaSettingsPageBuilder build;
    };
    struct RootPage {
        QString area;
        RootRoute route = RootRoute::signIn;
        AreaRootPageBuilder build;
    };
    /// A row of the company menu that opens one of the area's pages.
    struct MenuPage {
        QString area;
        /// The row's object name, unique across areas.
        QString id;
        QString iconSvg;
        std::function<QString(const AppLocalizations &)> title;
        MenuPlacement placement = MenuPlacement::everyMember;
        AreaMenuPageOpener open;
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
    struct UnsavedWork {
        QString area;
        /// The flag of the sign-out confirmation this source sets.
        bool LogoutUnsavedWork::*flag = nullptr;
        /// True when the stores hold such work; a failing store reads as false.
        std::function<QCoro::Task<bool>(AreaStores)> find;
    };
    struct SessionCleaner {
        QString area;
        /// The cleaner's fixed name, as the logs show it.
        QString name;
        CleanerStage stage = CleanerStage::serverCache;
        std::function<std::shared_ptr<LocalDataCleaner>(const AreaStores &)> make;
    };

    /// Each throws DuplicateAreaRowError naming both areas when the tab,
    /// category, route, menu row, router, kept provider, flag or cleaner name
    /// is taken.
    void addTabPage(TabPage row);
    void addSettingsPage(SettingsPage row);
    void addRootPage(RootPage row);
    void addMenuPage(MenuPage row);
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
    void addUnsavedWork(UnsavedWork row);
    void addSessionCleaner(SessionCleaner row);

    /// Null when no area owns the tab or category.
    [[nodiscard]] const TabPage *tabPage(AppTab tab) const;
    [[nodiscard]] const SettingsPage *settingsPage(const QString &categoryId) const;
    [[nodiscard]] const RootPage *rootPage(RootRoute route) const;
    [[nodiscard]] const MenuPage *menuPage(const QString &id) const;
    [[nodiscard]] const std::vector<TabPage> &tabPages() const { return m_tabPages; }
    [[nodiscard]] const std::vector<SettingsPage> &settingsPages() const { return m_settingsPages; }
    [[nodiscard]] const std::vector<MenuPage> &menuPages() const { return m_menuPages; }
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
    [[nodiscard]] const std::vector<UnsavedWork> &unsavedWork() const { return m_unsavedWork; }
    [[nodiscard]] const std::vector<SessionCleaner> &sessionCleaners() const { return m_cleaners; }

private:
    template <class P>
    static KeptProvider keeper(QString area, const P &provider)
    {
        return KeptProvider{std::move(area), &provider, [&provider](ProviderContainer &c) {
                                return c.listen(provider, [](const auto &) {});
                            }};
    }
    static void addKept(std::vector<KeptProvider> &rows, KeptProvider row);

    std::vector<TabPage> m_tabPages;
    std::vector<SettingsPage> m_settingsPages;
    std::vector<RootPage> m_rootPages;
    std::vector<MenuPage> m_menuPages;
    std::vector<SocketRouter> m_routers;
    std::vector<KeptProvider> m_keptWhileShown;
    std::vector<KeptProvider> m_keptWhileSignedIn;
    std::vector<WindowBinding> m_windowBindings;
    std::vector<UnsavedWork> m_unsavedWork;
    std::vector<SessionCleaner> m_cleaners;
};

/// The process's rows, set by the composition in every session container.
inline const Provider<std::shared_ptr<const AreaRegistry>> areaRegistryProvider{
    mustBeOverridden<std::shared_ptr<const AreaRegistry>>("areaRegistryProvider"),
    {.name = "areaRegistryProvider"}};

/// The page of `tab` from its row, else the shell's titled empty page.
[[nodiscard]] QWidget *buildTabPage(ProviderContainer &container, AppTab tab, QWidget *parent);
/// Whether `tab`'s page brings its own top bar (from its row; false without one).
[[nodiscard]] bool tabDrawsOwnTopBar(ProviderContainer &container, AppTab tab);
/// The page of `route` from its row, else the shell's empty page.
[[nodiscard]] QWidget *buildRootPage(ProviderContainer &container, RootRoute route,
                                     QWidget *parent);

} // namespace tavrin
