/*
 * Wires the socket service into the provider container: creates it from its authorizer, endpoint,
 * clock and random source, connects it, reconnects it when the internet returns and closes it on
 * disposal. Listeners hold the service weakly so that they do not prolong its life, while detached
 * tasks hold it strongly until their asynchronous work is done. By default there is no endpoint
 * and the authorizer signs nothing, so both have to be overridden for real use.
 */
#include "core/socket/reverb_providers.h"

#include "core/async/detached_task.h"
#include "core/lifecycle/app_resumed_provider.h"
#include "core/logging/dev_log.h"
#include "core/network/liveness_providers.h"
#include "core/socket/logging.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "core/time/random_source.h"

#include <QCoreApplication>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kReverbProviderTag = u"ReverbProvider"_s;

// Keeps the service alive until its asynchronous close has finished.
QCoro::Task<> disposeService(std::shared_ptr<ReverbService> service)
{
    co_await service->dispose();
}

// Takes the pointer by value: the coroutine then owns a share of the service across the await,
// even if the provider lets go of it meanwhile.
QCoro::Task<> ensureConnectedDetached(std::shared_ptr<ReverbService> service)
{
    co_await service->ensureConnected();
}

// What a container without the session's signer answers: nothing is signed.
class UnsetChannelAuthorizer final : public ChannelAuthorizer {
public:
    QCoro::Task<ChannelAuth> authorize(QString channel, QString) override
    {
        qCWarning(lcReverbProvider) << "No channel authorizer is set; refusing" << channel;
        co_return ChannelAuth();
    }
};

} // namespace

const Provider<std::optional<ReverbEndpoint>> reverbEndpointProvider{
    [](Ref &) { return std::optional<ReverbEndpoint>(); }, {.name = "reverbEndpointProvider"}};

const Provider<std::shared_ptr<ChannelAuthorizer>> channelAuthorizerProvider{
    [](Ref &) -> std::shared_ptr<ChannelAuthorizer> {
        return std::make_shared<UnsetChannelAuthorizer>();
    },
    {.name = "channelAuthorizerProvider"}};

const Provider<RandomSource *> reverbRandomProvider{[](Ref &) { return &systemRandom(); },
                                                    {.name = "reverbRandomProvider"}};

const Provider<std::shared_ptr<ReverbService>> reverbServiceProvider{
    [](Ref &ref) {
        std::shared_ptr<ChannelAuthorizer> auth = ref.watch(channelAuthorizerProvider);
        // Copied once; the lambda handed to the service returns this copy, so one service keeps
        // the same endpoint for life.
        const std::optional<ReverbEndpoint> endpoint = ref.read(reverbEndpointProvider);
        RandomSource *random = ref.read(reverbRandomProvider);
        ProviderContainer *container = &ref.container();
        const AliveToken alive = ref.aliveToken();
        // The service can outlive the provider while it closes, so the token is tested before the
        // raw container pointer is used. Once either is gone the answer is true, as if the app
        // were in the foreground.
        auto foreground = [container, alive] {
            return alive && !container->isDisposed() ? container->read(appResumedProvider) : true;
        };
        ChannelAuthorizer &authorizer = *auth;
        // The service gets the authorizer by reference only. The deleter's copy of `auth` keeps it
        // alive until the service has been deleted.
        std::shared_ptr<ReverbService> service(new ReverbService(
                                                   authorizer, [endpoint] { return endpoint; },
                                                   std::move(foreground), ref.clock(), *random),
                                               [auth](ReverbService *dying) { delete dying; });
        ref.listen(appResumedProvider,
                   [weak = std::weak_ptr<ReverbService>(service)](bool resumed) {
                       // Leaving the foreground is ignored; only a resume is passed on.
                       if (const auto live = weak.lock(); live && resumed)
                           live->onUserPresent();
                   });
        // This strong reference keeps the service until disposal, then passes it to the detached
        // task, because the callback itself cannot await the close.
        ref.onDispose([service] {
            devLog(lcReverbProvider(), kReverbProviderTag, u"Disposing ReverbService"_s);
            startDetached(disposeService(service), QCoreApplication::instance(), [] {});
        });
        return service;
    },
    {.name = "reverbServiceProvider"}};

const FutureProvider<bool> reverbConnectionProvider{
    [](Ref ref) -> QCoro::Task<bool> {
        std::shared_ptr<ReverbService> service = ref.watch(reverbServiceProvider);
        const AliveToken alive = ref.aliveToken();
        const VoidResult connected = co_await service->connect();
        // The provider may have gone during the await, so the token is tested first; the result is
        // then false, with no log line.
        if (!alive)
            co_return false;
        if (connected.isSuccess()) {
            devLog(lcReverbProvider(), kReverbProviderTag, u"Connected to Reverb"_s);
            co_return true;
        }
        devWarn(lcReverbProvider(), kReverbProviderTag,
                u"Connection failed: "_s + connected.error().value_or(QString()));
        co_return false;
    },
    {.name = "reverbConnectionProvider"}};

const Provider<std::monostate> reverbReconnectProvider{
    [](Ref &ref) {
        std::shared_ptr<ReverbService> service = ref.watch(reverbServiceProvider);
        ref.listen(checkHasInternetProvider, [weak = std::weak_ptr<ReverbService>(service)](
                                                 std::optional<bool> online) {
            const auto live = weak.lock();
            // An empty optional is not equal to true, so an unknown state is skipped just like
            // being offline.
            if (!live || online != true || live->isConnected())
                return;
            devLog(lcReverbProvider(), u"ReverbReconnect"_s,
                   u"Internet restored — reconnecting..."_s);
            // The task gets the strong pointer locked above, so the service cannot vanish halfway
            // through connecting.
            startDetached(ensureConnectedDetached(live), QCoreApplication::instance(), [] {});
        });
        // There is no value to offer; the provider exists for its listener.
        return std::monostate{};
    },
    {.name = "reverbReconnectProvider"}};

QCoro::Task<> disconnectSessionSocket(ProviderContainer &container)
{
    // Asks whether the service exists before reading it, since a read could create one merely to
    // disconnect it.
    if (container.isDisposed() || !container.exists(reverbServiceProvider))
        co_return;
    // The local pointer keeps the service alive across the await, and the container is not touched
    // after it.
    std::shared_ptr<ReverbService> service = container.read(reverbServiceProvider);
    co_await service->disconnect();
}

} // namespace tavrin
