// Events per second delivered by ReverbService and by pusher-js (Node) for the
// same bursts from the same fake real-time server, both connected at once and
// served in turn, burst by burst (the side that goes first alternates). Each
// side first receives untimed bursts (Node compiles its code then, and both
// sides' caches warm); the figure is the median of the per-round ratios.
// Exits non-zero when an event is lost or out of order, or when the ratio
// misses the goal.

#include "base_repositories/api/base_api_service.h"
#include "base_repositories/reverb_auth/reverb_auth_service.h"
#include "core/socket/reverb_service.h"
#include "core/socket/socket_channels.h"
#include "core/time/clock.h"
#include "core/time/random_source.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Both receivers hang off one ServiceThread, which owns the fake service and does all work on it
// through run(). main() starts the service, opens both sides, then calls receive() on each in
// turn; a call pushes one burst to that side's channel and returns the milliseconds it took, or
// nullopt. ReverbSide counts events in a handler on the main thread, while PusherJsSide reads the
// result as a text line from a child process. The service has to be started before the sides are
// built, since they read its addresses and keys, and it has to outlive them.
constexpr int kBurstEvents = 20000;
// These rounds run and are checked like the timed ones, and only their times are dropped. They are
// also part of the round total handed to the Node process.
constexpr int kWarmUpRounds = 2;
// An odd count makes the median ratio one that a round really produced, not an average of two.
constexpr int kTimedRounds = 9;
constexpr double kGoalRatio = 3.0;
// Each side signs in as its own user, so its private channel differs and a burst for one side is
// not work for the other.
const QString kReverbUser = u"7"_s;
const QString kReverbToken = u"bench-token"_s;
const QString kNodeUser = u"8"_s;
const QString kNodeToken = u"bench-token-node"_s;

// Sorts a copy, so show() can still list the bursts in the order they ran. An even count averages
// the two middle values: {1, 2, 3, 10} gives 2.5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double eventsPerSecond(double millis)
{
    return millis > 0 ? kBurstEvents / (millis / 1000.0) : 0.0;
}

// Waits up to 10 s for a task while the event loop runs. The callback accepts and drops whatever
// the task yields, so true means that it completed, not that its result was a success.
template <class Task>
bool finish(Task task)
{
    bool done = false;
    QCoro::connect(std::move(task), qApp, [&done](auto &&...) { done = true; });
    return tavrin::test::waitUntil([&] { return done; }, 10s);
}

// The fake service on a thread of its own, as the Node peer's server is in
// another process: its writes, and the stalls of a socket whose peer reads
// more slowly than it writes, never land on the receiving client's thread.
class ServiceThread final {
public:
    ServiceThread()
    {
        // The anchor holds no data; the thread it belongs to decides where run() executes its
        // work.
        m_thread.start();
        m_anchor.moveToThread(&m_thread);
    }
    ~ServiceThread()
    {
        // The service is destroyed on the thread that created it. This has to come before quit(),
        // because a blocking call needs that thread's event loop still running; wait() then makes
        // sure the thread has ended before the QThread object goes.
        run([this] { m_service.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    ServiceThread(const ServiceThread &) = delete;
    ServiceThread &operator=(const ServiceThread &) = delete;

    // Runs `work` on the service's thread and waits for it.
    template <class Work>
    void run(Work work)
    {
        // Blocking is what lets callers capture locals by reference and read them straight
        // afterwards. Calling this from the service's own thread would deadlock.
        QMetaObject::invokeMethod(&m_anchor, std::move(work), Qt::BlockingQueuedConnection);
    }

    bool start()
    {
        bool started = false;
        run([&] {
            m_service = std::make_unique<tavrin::test::FakeService>();
            started = m_service->start();
            if (!started)
                return;
            m_service->addUser({kReverbUser, kReverbToken, {}});
            m_service->addUser({kNodeUser, kNodeToken, {}});
            // Copied out while the caller is blocked and not written again, so the main thread can
            // read these members later without a lock. If the start fails they stay empty.
            m_baseUrl = m_service->baseUrl().toString();
            m_webSocketUrl = m_service->webSocketUrl().toString();
            m_appKey = m_service->options().appKey;
            m_apiKey = m_service->options().apiKey;
        });
        return started;
    }

    // Every frame is built and queued before the first one leaves.
    void pushBurst(const QString &channel)
    {
        run([&] {
            // Numbers run from 0 to 19,999 in every burst, which lets the receiver compare each
            // one with its own running count.
            for (int seq = 0; seq < kBurstEvents; ++seq)
                m_service->pusher().trigger(
                    channel, u"Burst"_s,
                    QJsonObject{{u"seq"_s, seq}, {u"body"_s, u"x"_s.repeated(64)}});
        });
    }

    QString m_baseUrl;
    QString m_webSocketUrl;
    QString m_appKey;
    QString m_apiKey;

private:
    QThread m_thread;
    QObject m_anchor;
    std::unique_ptr<tavrin::test::FakeService> m_service;
};

// One side of the comparison: receives a burst and says how long it took from
// its first event to its last.
class ReverbSide final {
public:
    // Copies the API key and base URL here, so the server must already have started. The endpoint
    // lambda keeps a reference and reads the socket URL and app key whenever it is called.
    explicit ReverbSide(ServiceThread &server)
        : m_server(server)
    {
        m_environment.apiKey = server.m_apiKey;
        m_environment.sessionToken = [] { return kReverbToken; };
        m_environment.deviceId = []() -> QCoro::Task<tavrin::Result<QString>> {
            co_return tavrin::Result<QString>::success(u"bench-device"_s);
        };
        m_api = std::make_unique<tavrin::BaseAPIService>(server.m_baseUrl, m_environment);
        m_auth = std::make_unique<tavrin::ReverbAuthService>(*m_api);
        m_reverb = std::make_unique<tavrin::ReverbService>(
            *m_auth,
            [&server] {
                return tavrin::ReverbEndpoint{server.m_webSocketUrl, server.m_appKey};
            },
            [] { return true; }, tavrin::systemClock(), tavrin::systemRandom());
    }
    ~ReverbSide()
    {
        // The subscription is released first, then disposal is awaited while the auth and API
        // objects that the socket service refers to are still alive.
        m_subscription.reset();
        finish(m_reverb->dispose());
    }

    bool open()
    {
        if (!finish(m_reverb->connect()))
            return false;
        tavrin::SocketEventMap events{
            {u"Burst"_s, tavrin::SocketHandler([this](const QJsonValue &payload) {
                 if (m_received == 0)
                     m_firstNs = m_timer.nsecsElapsed();
                 // One comparison catches several faults. If event 5 is lost, event 6 arrives
                 // while the count is 5; if event 5 comes twice, the second copy meets a count of
                 // 6. A missing last event leaves no mismatch, but the count then never reaches
                 // the full burst.
                 if (payload.toObject().value(u"seq"_s).toInt() != m_received)
                     m_inOrder = false;
                 ++m_received;
                 // Overwritten by each event, so after the burst it holds the time of the last
                 // one.
                 m_lastNs = m_timer.nsecsElapsed();
             })}};
        const QString channel = tavrin::SocketChannels::privateUser(kReverbUser);
        QCoro::connect(m_reverb->subscribeWithAutoReconnect(channel, events), qApp,
                       [this](tavrin::Result<tavrin::ReverbChannelSubscription> r) {
                           // A failed result is not stored here; open() judges success by the
                           // channel's confirmation within 10 s.
                           if (r.isSuccess())
                               m_subscription.emplace(r.takeData());
                       });
        // Started once and never reset, because receive() uses only the difference between two
        // readings.
        m_timer.start();
        return tavrin::test::waitUntil([&] { return m_reverb->isChannelConfirmed(channel); }, 10s);
    }

    // Milliseconds from the first event to the last; nullopt when the burst
    // did not come whole and in order.
    std::optional<double> receive()
    {
        // The count must be zero before the push, since the handler takes the first timestamp only
        // at zero. That is also why m_firstNs needs no reset.
        m_received = 0;
        m_inOrder = true;
        m_server.pushBurst(tavrin::SocketChannels::privateUser(kReverbUser));
        if (!tavrin::test::waitUntil([&] { return m_received == kBurstEvents; }, 60s) || !m_inOrder)
            return std::nullopt;
        return double(m_lastNs - m_firstNs) / 1e6;
    }

private:
    ServiceThread &m_server;
    tavrin::BaseApiEnvironment m_environment;
    std::unique_ptr<tavrin::BaseAPIService> m_api;
    std::unique_ptr<tavrin::ReverbAuthService> m_auth;
    std::unique_ptr<tavrin::ReverbService> m_reverb;
    std::optional<tavrin::ReverbChannelSubscription> m_subscription;
    QElapsedTimer m_timer;
    int m_received = 0;
    bool m_inOrder = true;
    qint64 m_firstNs = 0;
    qint64 m_lastNs = 0;
};

class PusherJsSide final {
public:
    explicit PusherJsSide(ServiceThread &server)
        : m_server(server)
    {
    }
    // Gives the child up to 5 s to end by itself before QProcess's own destructor would kill it.
    ~PusherJsSide() { m_node.waitForFinished(5000); }

    bool open()
    {
        // The child's error output goes straight to this process's, which leaves standard output
        // for the lines that nextLine() parses.
        m_node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_node.start(u"node"_s,
                     {QStringLiteral(TAVRIN_BENCH_DIR "/pusher_receiver.mjs"),
                      QStringLiteral(TAVRIN_NODE_DIR), m_server.m_webSocketUrl, m_server.m_appKey,
                      m_server.m_baseUrl + u"/broadcast/auth"_s, kNodeToken, m_server.m_apiKey,
                      tavrin::SocketChannels::privateUser(kNodeUser), QString::number(kBurstEvents),
                      QString::number(kWarmUpRounds + kTimedRounds)});
        return nextLine().startsWith("ready");
    }

    std::optional<double> receive()
    {
        m_server.pushBurst(tavrin::SocketChannels::privateUser(kNodeUser));
        // The expected line has the form "done 84.5 1": the second word is the milliseconds, and a
        // third word other than 1 rejects the burst. value() gives an empty item past the end, so
        // the empty line from a timeout or an exited child also becomes nullopt.
        const QList<QByteArray> words = nextLine().split(' ');
        if (words.value(0) != "done" || words.value(2) != "1")
            return std::nullopt;
        return words.value(1).toDouble();
    }

private:
    QByteArray nextLine()
    {
        tavrin::test::waitUntil(
            [&] {
                // Output arrives in arbitrary pieces, so it is collected until a newline shows.
                // Watching the process state avoids the full 60 s wait when the child has gone.
                m_output += m_node.readAllStandardOutput();
                return m_output.contains('\n') || m_node.state() == QProcess::NotRunning;
            },
            60s);
        m_output += m_node.readAllStandardOutput();
        const qsizetype end = m_output.indexOf('\n');
        if (end < 0)
            return {};
        const QByteArray line = m_output.left(end).trimmed();
        // Removes only the line being returned; bytes after it stay for the next call.
        m_output.remove(0, end + 1);
        return line;
    }

    ServiceThread &m_server;
    QProcess m_node;
    QByteArray m_output;
};

void show(const char *name, const std::vector<double> &millis)
{
    std::printf("%s median %.0f events/s (%.1f ms); bursts:", name, eventsPerSecond(median(millis)),
                median(millis));
    for (double ms : millis)
        std::printf(" %.1f", ms);
    std::printf(" ms\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ServiceThread server;
    if (!server.start()) {
        std::fprintf(stderr, "the fake service did not start\n");
        return 1;
    }
    ReverbSide reverb(server);
    PusherJsSide pusherJs(server);
    // Node is started only once the first side has its channel confirmed.
    if (!reverb.open() || !pusherJs.open()) {
        std::fprintf(stderr, "a side did not subscribe\n");
        return 1;
    }
    std::vector<double> reverbMillis;
    std::vector<double> pusherJsMillis;
    std::vector<double> ratios;
    bool whole = true;
    for (int round = 0; round < kWarmUpRounds + kTimedRounds && whole; ++round) {
        std::optional<double> ours;
        std::optional<double> theirs;
        // Of the timed rounds 2 to 10, five start with ReverbService and four with pusher-js; the
        // two warm-up rounds cover each order once.
        if (round % 2 == 0) {
            ours = reverb.receive();
            theirs = pusherJs.receive();
        } else {
            theirs = pusherJs.receive();
            ours = reverb.receive();
        }
        // The order of the tests matters: both results must exist before one is read, and a time
        // above zero keeps the division below valid. A false value ends the loop, even during
        // warm-up.
        whole = ours && theirs && *ours > 0;
        if (!whole || round < kWarmUpRounds)
            continue;
        reverbMillis.push_back(*ours);
        pusherJsMillis.push_back(*theirs);
        // Both bursts have the same number of events, so dividing the times gives the ratio of the
        // rates: 90 ms against 30 ms is 3.0. Pairing within a round lets a slow spell of the
        // machine weigh on both sides.
        ratios.push_back(*theirs / *ours);
    }
    std::printf("events: %d per burst, each side on its own private channel; %d warm-up "
                "round(s), %d timed, the sides in turn\n",
                kBurstEvents, kWarmUpRounds, kTimedRounds);
    if (!whole) {
        std::printf("a burst did not arrive whole and in order: FAILED\n");
        return 1;
    }
    show("ReverbService:", reverbMillis);
    show("pusher-js:    ", pusherJsMillis);
    const double ratio = median(ratios);
    std::printf("ReverbService events/s over pusher-js's, median of %d interleaved rounds: "
                "%.2fx (goal >= %.0fx)%s\n",
                kTimedRounds, ratio, kGoalRatio, ratio >= kGoalRatio ? "" : ": MISSED");
    // Compares the unrounded ratio, so 2.996 prints as 3.00x and still counts as missed.
    return ratio >= kGoalRatio ? 0 : 1;
}
