/*
 * Probes one URL again and again and turns the outcomes into a reachability flag and a round-trip
 * time, each signalled only when it changes. A tick starts a detached coroutine that awaits one
 * probe and then arms the timer for the next tick, so probes never overlap. The failure count sets
 * both the next interval and the moment the flag turns false. The object can be stopped or
 * destroyed during a probe, so the coroutines check for that after each wait before they use
 * members.
 */
#include "core/network/ping_client.h"

#include "core/async/detached_task.h"
#include "core/async/wake_once.h"
#include "core/logging/dev_log.h"
#include "core/network/logging.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace tavrin {

PingClient::PingClient(QUrl probeUrl, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_probeUrl(std::move(probeUrl))
    , m_clock(clock)
{
}

PingClient::~PingClient() = default;

void PingClient::startMonitor()
{
    // Drops a pending tick and the old failure count. If a probe is still in flight, tick()
    // returns at once and that probe carries the new run on.
    stop();
    m_running = true;
    tick();
}

void PingClient::stop()
{
    // A probe in flight is not aborted; if the monitor is still stopped when it ends, its result
    // is dropped. The last published values stay.
    m_running = false;
    m_nextTick.cancel();
    m_failures = 0;
}

void PingClient::probeNow()
{
    if (!m_running || m_probing || m_hasInternet == std::optional<bool>(false))
        return;
    m_nextTick.cancel();
    // One more failure now declares the service unreachable.
    if (m_failures == 0)
        m_failures = 1;
    tick();
}

void PingClient::recheck()
{
    // Unlike probeNow(), this also runs while the flag is false, and it leaves the failure count
    // alone, so a first failure does not yet turn the flag.
    if (!m_running || m_probing)
        return;
    m_nextTick.cancel();
    tick();
}

void PingClient::tick()
{
    if (m_probing)
        return;
    m_probing = true;
    startDetached(runTick(), this, [] {});
}

QCoro::Task<> PingClient::runTick()
{
    QPointer<PingClient> self(this);
    co_await probe();
    if (!self)
        co_return;
    // Cleared before the running check; otherwise a monitor stopped during a probe could never
    // probe again after a restart.
    m_probing = false;
    if (!m_running)
        co_return;
    // Armed after the probe ends, so the interval is the pause between probes.
    m_nextTick = m_clock.startTimer(m_failures == 0 ? kHealthyInterval : kFailingInterval,
                                    [this] { tick(); });
}

QCoro::Task<> PingClient::probe()
{
    QPointer<PingClient> self(this);
    const auto started = m_clock.monotonic();
    const bool reachable = co_await isServerReachable();
    if (!self || !m_running)
        co_return;
    if (reachable) {
        m_failures = 0;
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.monotonic() - started);
        setPingRequestTime(elapsed.count());
        setHasInternet(true);
        co_return;
    }
    setPingRequestTime(std::nullopt);
    // From a count of 0, the first failure clears the round trip but leaves the flag, and the
    // second sets it to false. After probeNow() has raised the count to 1, a single failure is
    // enough.
    ++m_failures;
    if (m_failures >= 2)
        setHasInternet(false);
}

namespace ping_client_detail {

// Shared by the waiting coroutine and the reply's handlers. The defaults mean unreachable, so a
// wake that sets nothing counts as a failure.
struct ProbeWatch {
    WakeOnce wake;
    bool reachable = false;
    bool timedOut = false;
};

} // namespace ping_client_detail

namespace {

using ping_client_detail::ProbeWatch;

void watchProbe(QNetworkReply *reply, const std::shared_ptr<ProbeWatch> &watch, Clock &clock,
                std::chrono::milliseconds timeout)
{
    // The callbacks hold the watch weakly because the watch itself holds the timer and
    // connections; a late callback finds it gone and does nothing.
    const std::weak_ptr<ProbeWatch> weak = watch;
    const auto onTimeout = [weak] {
        if (const auto w = weak.lock()) {
            w->timedOut = true;
            w->wake.wake();
        }
    };
    watch->wake.setTimer(clock.startTimer(timeout, onTimeout));
    // Restarting the timer here means a probe can last up to twice the timeout in total.
    watch->wake.addConnection(QObject::connect(
        reply, &QNetworkReply::requestSent, reply, [weak, &clock, timeout, onTimeout] {
            // Connected: now at most the same again for the answer to begin.
            if (const auto w = weak.lock())
                w->wake.setTimer(clock.startTimer(timeout, onTimeout));
        }));
    // Any status counts as reachable, a 500 or a redirect too, since it shows that something
    // answered. Waking on the headers avoids waiting for the body.
    watch->wake.addConnection(
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [weak, reply] {
            const auto w = weak.lock();
            if (w && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
                w->reachable = true;
                w->wake.wake();
            }
        }));
    watch->wake.addConnection(
        QObject::connect(reply, &QNetworkReply::finished, reply, [weak, reply] {
            if (const auto w = weak.lock()) {
                // A refused connection or failed lookup finishes without a status and so counts as
                // unreachable.
                w->reachable = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
                w->wake.wake();
            }
        }));
    // Ends the wait when the reply is deleted along with its manager, as when the monitor is
    // destroyed mid-probe.
    watch->wake.addConnection(QObject::connect(reply, &QObject::destroyed, reply, [weak] {
        if (const auto w = weak.lock())
            w->wake.wake();
    }));
}

void logProbeFailure(const QString &reason)
{
    devLog(lcPingClient(), u"PingClient", u"Liveness probe failed: "_s + reason);
}

} // namespace

QCoro::Task<bool> PingClient::isServerReachable()
{
    // A connection client of its own, closed after every probe; it is a child,
    // so it also goes when the monitor does.
    auto *network = new QNetworkAccessManager(this);
    QNetworkRequest request(m_probeUrl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QPointer<QNetworkReply> reply = network->get(request);
    auto watch = std::make_shared<ProbeWatch>();
    watchProbe(reply.data(), watch, m_clock, kProbeTimeout);
    co_await watch->wake;
    // The reply belongs to the manager and the manager to this object, so all three may be gone;
    // nothing else is touched.
    if (!reply)
        co_return false;
    if (!watch->reachable)
        logProbeFailure(watch->timedOut ? u"time-out after %1 ms"_s.arg(kProbeTimeout.count())
                                        : reply->errorString());
    // Cut before abort(), which emits finished and would run the handlers again.
    reply->disconnect();
    // A reply that already holds an error (a 500 answer) must not be aborted again.
    if (!reply->isFinished() && reply->error() == QNetworkReply::NoError)
        reply->abort();
    // Deletes the reply too, as its child.
    network->deleteLater();
    co_return watch->reachable;
}

void PingClient::setHasInternet(std::optional<bool> value)
{
    if (m_hasInternet == value)
        return;
    m_hasInternet = value;
    emit hasInternetChanged(value);
}

void PingClient::setPingRequestTime(std::optional<qint64> value)
{
    if (m_pingRequestTime == value)
        return;
    m_pingRequestTime = value;
    emit pingRequestTimeChanged(value);
}

} // namespace tavrin

#include "moc_ping_client.cpp"
