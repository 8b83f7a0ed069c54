#pragma once

#include "app/root/app_tab.h"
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
class SharedPrefUtils;

/// Where a category page stands: beside its list on a desktop-sized window,
/// or pushed on its own in a narrow one (with its own bar and way back).
enum class AreaPageForm : quint8 { desktop, narrow };

/// The home page of a tab, built once on the tab's first selection and kept.
using AreaTabPageBuilder = std::function<QWidget *(ProviderContainer &, QWidget *parent)>;
/// A page of one settings category.
using AreaSettingsPageBuilder =
    std::function<QWidget *(ProviderContainer &, AreaPageForm, QWidget *parent)>;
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
    struct SocketRouter {
        QString area;
        const AreaSocketRouter *router = nullptr;
    };
    /// A provider kept alive while the main layout is shown (a socket check
    /// coordinator, a resync after re-connections).
    struct SocketKeeper {
        QString area;
        const void *key = nullptr;
        std::function<Subscription(ProviderContainer &)> keep;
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
    /// category, router, kept provider, flag or cleaner name is taken.
    void addTabPage(TabPage row);
    void addSettingsPage(SettingsPage row);
    void addSocketRouter(QString area, const AreaSocketRouter &router);
    template <class P>
    void keepWhileShown(QString area, const P &provider)
    {
        addSocketKeeper(SocketKeeper{std::move(area), &provider, [&provider](ProviderContainer &c) {
                                         return c.listen(provider, [](const auto &) {});
                                     }});
    }
    void addUnsavedWork(UnsavedWork row);
    void addSessionCleaner(SessionCleaner row);

    /// Null when no area owns the tab or category.
    [[nodiscard]] const TabPage *tabPage(AppTab tab) const;
    [[nodiscard]] const SettingsPage *settingsPage(const QString &categoryId) const;
    [[nodiscard]] const std::vector<TabPage> &tabPages() const { return m_tabPages; }
    [[nodiscard]] const std::vector<SettingsPage> &settingsPages() const { return m_settingsPages; }
    [[nodiscard]] const std::vector<SocketRouter> &socketRouters() const { return m_routers; }
    [[nodiscard]] const std::vector<SocketKeeper> &socketKeepers() const { return m_keepers; }
    [[nodiscard]] const std::vector<UnsavedWork> &unsavedWork() const { return m_unsavedWork; }
    [[nodiscard]] const std::vector<SessionCleaner> &sessionCleaners() const { return m_cleaners; }

private:
    void addSocketKeeper(SocketKeeper row);

    std::vector<TabPage> m_tabPages;
    std::vector<SettingsPage> m_settingsPages;
    std::vector<SocketRouter> m_routers;
    std::vector<SocketKeeper> m_keepers;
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

} // namespace tavrin
