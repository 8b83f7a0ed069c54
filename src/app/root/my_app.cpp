#include "app/root/my_app.h"

#include "app/root/area_registry.h"
#include "app/root/live_updates_offline_banner.h"
#include "app/root/root_screen.h"
#include "app/services/app_locale_notifier.h"
#include "app/services/update_check_providers.h"
#include "core/async/detached_task.h"
#include "features/meeting_minutes/presentation/recording/live_recording_overlay_host.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/app_route_observer.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"

#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace tavrin {

const QString MyApp::kWindowTitle = u"my Miravel App"_s;

MyApp::MyApp(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_navigator(new Navigator(this))
    , m_root(new RootScreen(container))
{
    setObjectName(u"myApp"_s);
    m_navigator->setObjectName(u"rootNavigator"_s);
    m_navigator->setAsRoot();
    appRouteObserver().attach(m_navigator);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_navigator);
    // The root screen is the navigator's first route; it is never popped.
    startDetached(m_navigator->push(m_root), this, [](const std::optional<QVariant> &) {});
    // The no-connection toast is held back while the shell's banner already
    // says the service cannot be reached: one message, not two.
    AppToast::setConnectivitySource([]() -> std::optional<bool> {
        const Navigator *root = Navigator::root();
        if (root && LiveUpdatesOfflineBanner::showsOffline(root->window()))
            return false;
        return std::nullopt;
    });
    if (LocalizationScope *scope = LocalizationScope::of(this))
        m_locale = bindAppLocale(container, *scope);
    for (const AreaRegistry::WindowBinding &row :
         container.read(areaRegistryProvider)->windowBindings())
        m_areaBindings.push_back(row.bind(container));
    // The meeting recording's toasts, restores and lifecycle flushes.
    new LiveRecordingOverlayHost(container, this);
    // The update check starts once the first frame is up, never before it.
    QTimer::singleShot(0, this, [&container] { (void)container.read(checkUpdateFutureProvider); });
}

MyApp::~MyApp() = default;

} // namespace tavrin

#include "moc_my_app.cpp"
