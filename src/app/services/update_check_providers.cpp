/*
 * Wires the update check into the state container. The configuration yields two manifest bases,
 * and the check runs a short-lived view model against the primary one, then against the fallback
 * if the first run ends as skipped. The same factory also builds the longer-lived view model that
 * the last provider hands out. Both kinds of model work over one shared network access object,
 * which has to stay alive while they can still fetch.
 */
#include "app/services/update_check_providers.h"

#include "app/services/logging.h"
#include "core/config/app_config.h"
#include "core/logging/dev_log.h"
#include "core/state/ref.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kUpdateCheckLogName = u"CheckUpdate";

// The repository keeps `network` and the clock by reference, so the caller has to keep both alive
// for as long as the returned model can fetch.
std::unique_ptr<UpdateViewModel> viewModelFor(const QString &base, QNetworkAccessManager &network,
                                              Ref &ref)
{
    return std::make_unique<UpdateViewModel>(
        std::make_unique<UpdateRepository>(UpdateConfig::forBase(base), network, ref.clock()),
        ref.read(updateCheckSourcesProvider).installedVersion);
}

// The parameters are taken by value so that they live in the coroutine's frame across the wait.
QCoro::Task<UpdateState> checkAgainst(QString base, Ref ref)
{
    // Held here: the client must not outlive its network access, even when
    // the container goes while the manifest is on its way.
    const std::shared_ptr<QNetworkAccessManager> network = ref.read(updateNetworkProvider);
    // Declared after `network`, so the frame destroys the model first and the network access
    // second.
    const std::unique_ptr<UpdateViewModel> model = viewModelFor(base, *network, ref);
    auto checking = model->checkForUpdate();
    co_await std::move(checking);
    // Copied out because the model ends with this frame.
    UpdateState state = model->state();
    model->dispose();
    co_return state;
}

} // namespace

UpdateCheckSources UpdateCheckSources::fromConfig(const AppConfig &config, QString installedVersion)
{
    UpdateCheckSources sources;
    sources.installedVersion = std::move(installedVersion);
    sources.primaryBase = config.values.value(u"UPDATE_MANIFEST_BASE"_s).trimmed();
    // An explicit manifest base wins. Otherwise the default URL keeps its scheme, host and port,
    // and a path such as "/app/v1" is dropped before "/api/apk_versions" is appended.
    if (sources.primaryBase.isEmpty()) {
        const QUrl service(config.defaultUrl);
        // A default URL that is invalid or has no host leaves the base empty. That later gives an
        // empty manifest URL, so nothing is sent and the check ends as skipped.
        if (service.isValid() && !service.host().isEmpty())
            sources.primaryBase = service
                                      .adjusted(QUrl::RemovePath | QUrl::RemoveQuery |
                                                QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                                      .toString() +
                                  u"/api/apk_versions"_s;
    }
    sources.fallbackBase = config.values.value(u"UPDATE_MANIFEST_FALLBACK_BASE"_s).trimmed();
    return sources;
}

// With both bases empty, a check run on these defaults sends nothing and ends as skipped.
const Provider<UpdateCheckSources> updateCheckSourcesProvider{[](Ref &) {
    return UpdateCheckSources{{}, {}, QCoreApplication::applicationVersion()};
}};

const Provider<std::shared_ptr<QNetworkAccessManager>> updateNetworkProvider{
    [](Ref &) { return std::make_shared<QNetworkAccessManager>(); }};

const Provider<std::shared_ptr<const StoreLauncher>> storeLauncherProvider{
    [](Ref &) { return std::make_shared<const StoreLauncher>(); }};

const FutureProvider<UpdateState> checkUpdateFutureProvider{
    [](Ref ref) -> QCoro::Task<UpdateState> {
        devLog(lcAppUpdate(), kUpdateCheckLogName,
               u"[CheckUpdate] Starting check for updates..."_s);
        // Taken before the first wait: a token asked for afterwards is always valid.
        const AliveToken checkAlive = ref.aliveToken();
        // A copy, so the fallback base is still at hand after the first wait without another read
        // from the container.
        const UpdateCheckSources sources = ref.read(updateCheckSourcesProvider);
        auto primary = checkAgainst(sources.primaryBase, ref);
        UpdateState state = co_await std::move(primary);
        // The container may have gone during the wait. Starting the fallback would read providers
        // through `ref`, so the state found so far is returned instead.
        if (!checkAlive || !ref.isAlive())
            co_return state;
        devLog(lcAppUpdate(), kUpdateCheckLogName,
               u"[CheckUpdate] Backend host: "_s + describeUpdateState(state));
        // "Up to date" and "available" are decisions and end the check here. A failed fetch, an
        // incomplete manifest or an empty primary base comes back as skipped and moves on to the
        // fallback.
        if (!std::holds_alternative<UpdateCheckSkipped>(state))
            co_return state;
        // An empty fallback base needs no special case: the repository sends nothing and the state
        // is skipped again.
        auto fallback = checkAgainst(sources.fallbackBase, ref);
        state = co_await std::move(fallback);
        if (!checkAlive || !ref.isAlive())
            co_return state;
        devLog(lcAppUpdate(), kUpdateCheckLogName,
               u"[CheckUpdate] Legacy CDN host: "_s + describeUpdateState(state));
        co_return state;
    }};

const NotifierProvider<UpdateLaunchNotifier> updateLaunchStatusProvider{
    [](Ref &ref) {
        return std::make_unique<UpdateLaunchNotifier>(ref.read(storeLauncherProvider));
    },
    kAutoDispose};

const Provider<std::shared_ptr<UpdateViewModel>> updateViewModelProvider{[](Ref &ref) {
    std::shared_ptr<UpdateViewModel> model = viewModelFor(
        ref.read(updateCheckSourcesProvider).primaryBase, *ref.read(updateNetworkProvider), ref);
    // The weak pointer keeps this hook from prolonging the model's life. If someone still holds
    // the model when the container goes, disposing closes its client, so a later fetch fails at
    // once instead of using the network access.
    ref.onDispose([weak = std::weak_ptr<UpdateViewModel>(model)] {
        if (const auto alive = weak.lock())
            alive->dispose();
    });
    return model;
}};

} // namespace tavrin
