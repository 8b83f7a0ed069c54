// Events per second delivered by ReverbService and by pusher-js (Node) for the
// same burst from the same fake real-time server, in one run.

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

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kBurstEvents = 20000;
const QString kBenchToken = u"bench-token"_s;

void pushBurst(tavrin::test::FakeService &service, const QString &channel)
{
    for (int seq = 0; seq < kBurstEvents; ++seq)
        service.pusher().trigger(channel, u"Burst"_s,
                                 QJsonObject{{u"seq"_s, seq}, {u"body"_s, u"x"_s.repeated(64)}});
}

struct Measured {
    double millis = 0;
    bool ok = false;
};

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
    pushBurst(service, channel);
    if (!tavrin::test::waitUntil([&] { return received == kBurstEvents; }, 60s))
        return result;
    result.millis = double(lastNs - firstNs) / 1e6;
    result.ok = inOrder;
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
                kBenchToken, service.options().apiKey, channel, QString::number(kBurstEvents)});
    QByteArray output;
    auto readLine = [&](const QByteArray &prefix) {
        tavrin::test::waitUntil(
            [&] {
                output += node.readAllStandardOutput();
                return output.contains(prefix) || node.state() == QProcess::NotRunning;
            },
            60s);
        return output.contains(prefix);
    };
    if (!readLine("ready\n"))
        return result;
    pushBurst(service, channel);
    if (!readLine("done "))
        return result;
    const QList<QByteArray> words = output.mid(output.indexOf("done ")).trimmed().split(' ');
    result.millis = words.value(1).toDouble();
    result.ok = words.value(2) == "1";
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
    const auto rate = [](const Measured &m) {
        return m.millis > 0 ? kBurstEvents / (m.millis / 1000.0) : 0.0;
    };
    std::printf("events: %d per burst on one private channel\n", kBurstEvents);
    std::printf("ReverbService: %.0f events/s (%.1f ms, every event once and in order: %s)\n",
                rate(reverb), reverb.millis, reverb.ok ? "yes" : "no");
    std::printf("pusher-js:     %.0f events/s (%.1f ms, every event once and in order: %s)\n",
                rate(pusherJs), pusherJs.millis, pusherJs.ok ? "yes" : "no");
    if (rate(pusherJs) > 0)
        std::printf("ratio: %.2fx\n", rate(reverb) / rate(pusherJs));
    return reverb.ok && pusherJs.ok ? 0 : 1;
}
