// Latency of one GET through the whole interceptor chain against a bare
// QNetworkAccessManager GET to the same loopback server, measured in the same
// run and interleaved, plus 1,000 concurrent requests through the chain.

#include "base_repositories/api/base_api_service.h"
#include "fake_service/fake_http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSamplesPerKind = 3000;
constexpr int kWarmUp = 200;
constexpr int kConcurrent = 1000;

template <class T>
T awaitTask(QCoro::Task<T> task)
{
    std::optional<T> value;
    QEventLoop loop;
    QCoro::connect(std::move(task), &loop, [&](T result) {
        value.emplace(std::move(result));
        loop.quit();
    });
    if (!value)
        loop.exec();
    return std::move(*value);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tavrin::test::FakeHttpServer server;
    server.setApiKey(u"bench-key"_s);
    if (!server.listen()) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    server.route("GET", u"/api/ping"_s, [](const tavrin::test::FakeRequest &) {
        return tavrin::test::FakeResponse::json(QJsonObject{{u"ok"_s, true}});
    });
    const QString base = server.origin().toString() + u"/api"_s;

    QNetworkAccessManager chainNetwork;
    tavrin::BaseApiEnvironment env;
    env.network = &chainNetwork;
    env.apiKey = u"bench-key"_s;
    env.sessionToken = [] { return u"bench-session-token"_s; };
    env.deviceId = []() -> QCoro::Task<tavrin::Result<QString>> {
        co_return tavrin::Success{u"bench-device"_s};
    };
    env.reachability = [] { return std::optional<bool>(true); };
    tavrin::BaseAPIService service(base, env);

    QNetworkAccessManager bareNetwork;
    const QUrl bareUrl(base + u"/ping"_s);

    const auto chainGet = [&]() -> bool {
        auto request = std::make_shared<tavrin::HttpRequest>();
        request->path = u"/ping"_s;
        return awaitTask(service.client().send(request)).isSuccess();
    };
    const auto bareGet = [&]() -> bool {
        QNetworkRequest request(bareUrl);
        request.setRawHeader("Accept", "application/json");
        QNetworkReply *reply = bareNetwork.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const bool ok = reply->error() == QNetworkReply::NoError && !reply->readAll().isEmpty();
        reply->deleteLater();
        return ok;
    };

    for (int i = 0; i < kWarmUp; ++i) {
        chainGet();
        bareGet();
    }
    server.clearRequests();

    std::vector<double> chain;
    std::vector<double> bare;
    int errors = 0;
    QElapsedTimer timer;
    for (int i = 0; i < kSamplesPerKind; ++i) {
        // Alternate the order so that neither side always runs first.
        for (int side = 0; side < 2; ++side) {
            const bool chainSide = (side == 0) == (i % 2 == 0);
            timer.start();
            const bool ok = chainSide ? chainGet() : bareGet();
            const double micros = double(timer.nsecsElapsed()) / 1000.0;
            (chainSide ? chain : bare).push_back(micros);
            errors += ok ? 0 : 1;
        }
        if (i % 500 == 0)
            server.clearRequests();
    }
    const double chainMedian = median(chain);
    const double bareMedian = median(bare);
    const double overhead = (chainMedian / bareMedian - 1.0) * 100.0;
    std::printf("GET median, %d samples each: chain %.1f us, bare %.1f us, chain overhead %+.1f %% "
                "(goal <= 15 %%)\n",
                kSamplesPerKind, chainMedian, bareMedian, overhead);

    server.clearRequests();
    int done = 0;
    int failed = 0;
    QEventLoop all;
    timer.start();
    for (int i = 0; i < kConcurrent; ++i) {
        auto request = std::make_shared<tavrin::HttpRequest>();
        request->path = u"/ping"_s;
        QCoro::connect(service.client().send(request), &all,
                       [&](tavrin::Result<tavrin::HttpResponse> result) {
                           failed += result.isSuccess() ? 0 : 1;
                           if (++done == kConcurrent)
                               all.quit();
                       });
    }
    if (done < kConcurrent)
        all.exec();
    std::printf("%d concurrent GETs through the chain: %d failed, %.1f ms in all\n", kConcurrent,
                failed, double(timer.nsecsElapsed()) / 1e6);
    const bool pass = errors == 0 && failed == 0;
    std::printf("%s\n", pass ? "all requests succeeded" : "some requests FAILED");
    return pass ? 0 : 1;
}
