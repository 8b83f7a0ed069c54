#pragma once

#include "app/services/store_launcher.h"
#include "app/services/update_launch_notifier.h"
#include "app/services/update_state.h"
#include "app/services/update_view_model.h"
#include "core/state/future_provider.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"

#include <QString>

#include <memory>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
QT_END_NAMESPACE

namespace tavrin {

struct AppConfig;

/// The two manifest bases (deployment settings) and the installed version name.
struct UpdateCheckSources {
    QString primaryBase;  ///< on the service's host
    QString fallbackBase; ///< read only when the primary gives no decision
    QString installedVersion;

    bool operator==(const UpdateCheckSources &) const = default;

    /// "UPDATE_MANIFEST_BASE" of the configuration, else the origin of
    /// DEFAULT_URL + "/api/apk_versions"; "UPDATE_MANIFEST_FALLBACK_BASE", else none.
    [[nodiscard]] static UpdateCheckSources fromConfig(const AppConfig &config,
                                                       QString installedVersion);
};

/// No bases and the application's version until the application overrides it.
extern const Provider<UpdateCheckSources> updateCheckSourcesProvider;
/// The network access of the update check (one per session container).
extern const Provider<std::shared_ptr<QNetworkAccessManager>> updateNetworkProvider;
extern const Provider<std::shared_ptr<const StoreLauncher>> storeLauncherProvider;

/// The final state of the container's one check: the primary manifest, and
/// the fallback only when the primary was skipped. Kept for the container's life.
extern const FutureProvider<UpdateState> checkUpdateFutureProvider;
/// The launch status of an open update dialog; disposed when nothing watches it.
extern const NotifierProvider<UpdateLaunchNotifier> updateLaunchStatusProvider;
/// A view model over the primary base, disposed with the container.
extern const Provider<std::shared_ptr<UpdateViewModel>> updateViewModelProvider;

} // namespace tavrin
