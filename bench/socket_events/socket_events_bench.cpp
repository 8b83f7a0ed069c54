// Events per second delivered by ReverbService and by pusher-js (Node) for the
// same bursts from the same fake real-time server, in one run. Each side first
// receives one untimed burst (Node compiles its code then, and both sides' caches
// warm), then several timed ones; the ratio reported is the median of the
// per-burst ratios.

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

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kBurstEvents = 20000;
constexpr int kWarmUpBursts = 1;
constexpr int kTimedBursts = 7;
const QString kBenchToken = u"bench-token"_s;

void pushBurst(tavrin::test::FakeService &service, const QString &channel)
{
    for (int seq = 0; seq < kBurstEvents; ++seq)
        service.pusher().trigger(channel, u"Burst"_s,
                                 QJsonObject{{u"seq"_s, seq}, {u"body"_s, u"x"_s.repeated(64)}});
}

struct Measured {
    std::vector<double> millis; // one per timed burst
    bool ok = false;
};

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

template <class Task>
bool finish(Task task)
{
    bool done = false;
    QCoro::connect(std::move(task), qApp, [&done](auto &&...) { done = true; });
    return tavrin::test::waitUntil([&] { return done; }, 10s);
}

Measured runReverb(tavrin::test::FakeService &service, const QString &channel)
{
    tavrin::BaseApiEnvironment environment;
    environment.apiKey = service.options().apiKey;
    environment.sessionToken = [] { return kBenchToken; };
    environment.deviceId = []() -> QCoro::Task<tavrin::Result<QString>> {
        co_return tavrin::Result<QString>::success(u"bench-device"_s);
    };
    tavrin::BaseAPIService api(service.baseUrl().toString(), environment);
    tavrin::ReverbAuthService auth(api);
    tavrin::ReverbService reverb(
        auth,
        [&] {
            return tavrin::ReverbEndpoint{service.webSocketUrl().toString(),
                                          service.options().appKey};
        },
        [] { return true; }, tavrin::systemClock(), tavrin::systemRandom());
    int received = 0;
    bool inOrder = true;
    QElapsedTimer timer;
    qint64 firstNs = 0;
    qint64 lastNs = 0;
    tavrin::SocketEventMap events{
        {u"Burst"_s, tavrin::SocketHandler([&](const QJsonValue &payload) {
             if (received == 0)
                 firstNs = timer.nsecsElapsed();
             if (payload.toObject().value(u"seq"_s).toInt() != received)
                 inOrder = false;
             ++received;
             lastNs = timer.nsecsElapsed();
         })}};
    Measured result;
    if (!finish(reverb.connect()))
        return result;
    std::optional<tavrin::ReverbChannelSubscription> subscription;
    QCoro::connect(reverb.subscribeWithAutoReconnect(channel, events), qApp,
                   [&](tavrin::Result<tavrin::ReverbChannelSubscription> r) {
                       if (r.isSuccess())
                           subscription.emplace(r.takeData());
                   });
    if (!tavrin::test::waitUntil([&] { return reverb.isChannelConfirmed(channel); }, 10s))
        return result;
    timer.start();
    result.ok = true;
    for (int burst = 0; burst < kWarmUpBursts + kTimedBursts; ++burst) {
        received = 0;
        inOrder = true;
        pushBurst(service, channel);
        if (!tavrin::test::waitUntil([&] { return received == kBurstEvents; }, 60s))
            return Measured{};
        result.ok = result.ok && inOrder;
        if (burst >= kWarmUpBursts)
            result.millis.push_back(double(lastNs - firstNs) / 1e6);
    }
    subscription.reset();
    finish(reverb.dispose());
    return result;
}

Measured runPusherJs(tavrin::test::FakeService &service, const QString &channel)
{
    Measured result;
    QProcess node;
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    node.start(u"node"_s,
               {QStringLiteral(TAVRIN_BENCH_DIR "/pusher_receiver.mjs"),
                QStringLiteral(TAVRIN_NODE_DIR), service.webSocketUrl().toString(),
                service.options().appKey, service.baseUrl().toString() + u"/broadcast/auth"_s,
                kBenchToken, service.options().apiKey, channel, QString::number(kBurstEvents),
                QString::number(kWarmUpBursts + kTimedBursts)});
    QByteArray output;
    // Waits until the output holds `count` lines starting with `prefix`.
    auto waitForLines = [&](const QByteArray &prefix, int count) {
        tavrin::test::waitUntil(
            [&] {
                output += node.readAllStandardOutput();
                return output.count(prefix) >= count || node.state() == QProcess::NotRunning;
            },
            60s);
        output += node.readAllStandardOutput();
        return output.count(prefix) >= count;
    };
    if (!waitForLines("ready\n", 1))
        return result;
    result.ok = true;
    for (int burst = 0; burst < kWarmUpBursts + kTimedBursts; ++burst) {
        pushBurst(service, channel);
        if (!waitForLines("done ", burst + 1))
            return Measured{};
    }
    int burst = 0;
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith("done "))
            continue;
        const QList<QByteArray> words = line.trimmed().split(' ');
        result.ok = result.ok && words.value(2) == "1";
        if (burst++ >= kWarmUpBursts)
            result.millis.push_back(words.value(1).toDouble());
    }
    node.waitForFinished(5000);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tavrin::test::FakeService service;
    if (!service.start())
        return 1;
    service.addUser({u"7"_s, kBenchToken, {}});
    const QString channel = tavrin::SocketChannels::privateUser(u"7");

    const Measured reverb = runReverb(service, channel);
    const Measured pusherJs = runPusherJs(service, channel);
    std::printf("events: %d per burst on one private channel; %d warm-up burst(s), %d timed\n",
                kBurstEvents, kWarmUpBursts, kTimedBursts);
    const auto show = [](const char *name, const Measured &m) {
        std::printf("%s median %.0f events/s (%.1f ms; every event once and in order: %s); bursts:",
                    name, eventsPerSecond(median(m.millis)), median(m.millis), m.ok ? "yes" : "no");
        for (double ms : m.millis)
            std::printf(" %.1f", ms);
        std::printf(" ms\n");
    };
    show("ReverbService:", reverb);
    show("pusher-js:    ", pusherJs);
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(reverb.millis.size(), pusherJs.millis.size()); ++i) {
        if (reverb.millis[i] > 0)
            ratios.push_back(pusherJs.millis[i] / reverb.millis[i]);
    }
    if (!ratios.empty())
        std::printf("ratio (median of per-burst ratios, goal 3x): %.2fx\n", median(ratios));
    return reverb.ok && pusherJs.ok ? 0 : 1;
}
