#include "app/root/connection_watch.h"

#include "app/root/area_registry.h"
#include "app/root/main_layout_providers.h"
#include "core/async/detached_task.h"
#include "core/lifecycle/app_resumed_provider.h"
#include "core/logging/dev_log.h"
#include "core/network/liveness_providers.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/reverb_service.h"
#include "core/state/provider_container.h"

#include <QLoggingCategory>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

Q_LOGGING_CATEGORY(lcConnectionWatch, "tavrin.app.connection", QtInfoMsg)

QCoro::Task<> reconnectLink(std::shared_ptr<ReverbService> service)
{
    // A failure is logged and rescheduled by the service itself.
    (void)co_await service->connect();
}

} // namespace

ConnectionWatch::ConnectionWatch(ProviderContainer &container,
                                 std::shared_ptr<ReverbService> service, Clock &clock)
    : m_container(container)
    , m_service(std::move(service))
    , m_clock(clock)
{
    if (!m_service)
        return;
    m_link = m_service->onLinkEvent([this] { onLinkEvent(); });
    // A first attempt that already ended shows in the service's state.
    m_attempted = m_service->isConnected() || m_service->isReconnectScheduled();
    if (linkDown())
        m_grace = m_clock.startTimer(kLinkGrace, [this] { setLinkDegraded(linkDown()); });
}

ConnectionWatch::~ConnectionWatch() = default;

bool ConnectionWatch::linkDown() const
{
    // Before the first attempt has ended the link is neither up nor down.
    return m_service && m_attempted && !m_service->isConnected();
}

void ConnectionWatch::setLinkDegraded(bool degraded)
{
    if (m_container.isDisposed() || m_container.read(socketLinkDegradedProvider) == degraded)
        return;
    devLog(lcConnectionWatch(), u"ConnectionWatch",
           degraded ? u"real-time link down past the grace"_s : u"real-time link back"_s);
    if (degraded)
        m_sawOutage = true;
    m_container.read(socketLinkDegradedProvider.notifier()).setState(degraded);
}

void ConnectionWatch::onLinkEvent()
{
    m_attempted = true;
    if (!linkDown()) {
        m_grace.cancel();
        setLinkDegraded(false);
        // The service answered on its socket host: look at the rest now.
        if (m_recheck.isActive())
            recheck();
        return;
    }
    if (!m_grace.isActive() && !m_container.read(socketLinkDegradedProvider))
        m_grace = m_clock.startTimer(kLinkGrace, [this] { setLinkDegraded(linkDown()); });
}

void ConnectionWatch::onImpairedChanged(bool impaired)
{
    if (!impaired) {
        m_recheck.cancel();
        m_lastChannelRetry.clear();
        m_sawOutage = false;
        return;
    }
    if (!m_recheck.isActive())
        m_recheck = m_clock.startRepeating(kRecheckInterval, [this] { recheck(); });
}

void ConnectionWatch::recheck()
{
    if (m_container.isDisposed())
        return;
    if (m_container.read(checkHasInternetProvider) == std::optional<bool>(false)) {
        // Unreachable: only a probe can say otherwise; the rest follows the flag.
        m_sawOutage = true;
        if (m_container.exists(pingClientProvider))
            m_container.read(pingClientProvider)->recheck();
        return;
    }
    if (linkDown())
        m_sawOutage = true;
    // An attempt of its own, in front only: the socket keeps its backoff for
    // its own retries (connect, not ensureConnected, which would reset it).
    if (linkDown() && !m_service->isConnecting() && m_container.read(appResumedProvider))
        startDetached(reconnectLink(m_service));
    // A channel that failed while the service could not be reached is read
    // again once it can; one the service refused outright is left as it is,
    // since reading it again changes nothing and reloads whatever it gates.
    if (m_sawOutage)
        retryChannels();
}

void ConnectionWatch::retryChannels()
{
    const std::shared_ptr<const AreaRegistry> rows = m_container.read(areaRegistryProvider);
    for (const AreaRegistry::LiveChannel &channel : rows->liveChannels()) {
        if (!m_container.read(*channel.faulted) || !channel.retry)
            continue;
        const std::chrono::microseconds now = m_clock.monotonic();
        const auto last = m_lastChannelRetry.constFind(channel.name);
        if (last != m_lastChannelRetry.cend() && now - *last < kChannelRetryInterval)
            continue;
        m_lastChannelRetry.insert(channel.name, now);
        devLog(lcConnectionWatch(), u"ConnectionWatch",
               u"reading the live channel "_s + channel.name + u" again"_s);
        channel.retry(m_container);
        if (m_container.isDisposed())
            return;
    }
}

const Provider<std::shared_ptr<ConnectionWatch>> connectionWatchProvider{
    [](Ref &ref) {
        // Without a configured real-time server there is no link to watch.
        std::shared_ptr<ReverbService> service;
        if (ref.read(reverbEndpointProvider))
            service = ref.watch(reverbServiceProvider);
        auto watch = std::make_shared<ConnectionWatch>(ref.container(), std::move(service),
                                                       *ref.read(livenessClockProvider));
        const std::weak_ptr<ConnectionWatch> weak = watch;
        ref.listen(
            liveUpdatesDegradedProvider,
            [weak](bool impaired) {
                if (const auto live = weak.lock())
                    live->onImpairedChanged(impaired);
            },
            FireImmediately::Yes);
        return watch;
    },
    {.name = "connectionWatchProvider"}};

} // namespace tavrin
