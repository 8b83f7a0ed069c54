// Latency of one GET through the whole interceptor chain against a bare
// QNetworkAccessManager GET to the same loopback server, measured in the same
// run and interleaved (goal: median within 1.15x), plus 1,000 concurrent
// requests through the chain; then rounds of the same 1,000 concurrent
// requests with and without the error reporter's call recorder, the two in
// turn (goal: the median of the rounds' ratios of median latency within
// 1.10x), and the UI thread's time per recorded call with a 4 KiB JSON body
// (goal: median under 50 us). The figures are printed last; the program exits
// non-zero when a request failed or a goal was missed.

#include "base_repositories/api/base_api_service.h"
#include "error_reporter/api/error_report.h"
#include "error_reporter/http/http_recorder.h"
#include "error_reporter/http/report_http_interceptor.h"
#include "error_reporter/transport/connectivity_port.h"
#include "fake_service/fake_http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSamplesPerKind = 3000;
constexpr int kWarmUp = 200;
constexpr int kConcurrent = 1000;
// Nine is odd, so the median ratio is that of a real middle round. The recorder's side goes first
// in four of the rounds and second in five.
constexpr int kRecorderRounds = 9;
constexpr double kChainGoal = 1.15;
constexpr double kRecorderGoal = 1.10;
constexpr double kRecordedCallGoalMicros = 50;

// Runs a local event loop until the task delivers its result, and returns that result by move.
template <class T>
T awaitTask(QCoro::Task<T> task)
{
    std::optional<T> value;
    QEventLoop loop;
    QCoro::connect(std::move(task), &loop, [&](T result) {
        value.emplace(std::move(result));
        loop.quit();
    });
    // The callback may already have run inside connect. quit() on a loop that has not started is
    // lost, so calling exec() in that case would wait forever.
    if (!value)
        loop.exec();
    return std::move(*value);
}

// The same wait for a task without a result, with a flag in place of the optional.
void awaitDone(QCoro::Task<> task)
{
    bool done = false;
    QEventLoop loop;
    QCoro::connect(std::move(task), &loop, [&] {
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
}

// Every send's own latency, all of them in flight at once.
std::vector<double> concurrentLatencies(tavrin::BaseAPIService &service, int count, int &failed)
{
    std::vector<double> latencies;
    latencies.reserve(std::size_t(count));
    int done = 0;
    QEventLoop all;
    for (int i = 0; i < count; ++i) {
        auto request = std::make_shared<tavrin::HttpRequest>();
        request->path = u"/ping"_s;
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        // The timer is captured by value so that it lives until its own callback. The rest is
        // captured by reference, which holds because this function does not return before all
        // callbacks have run.
        QCoro::connect(service.client().send(request), &all,
                       [&, started](tavrin::Result<tavrin::HttpResponse> result) {
                           latencies.push_back(double(started->nsecsElapsed()) / 1000.0);
                           failed += result.isSuccess() ? 0 : 1;
                           if (++done == count)
                               all.quit();
                       });
    }
    // Skips the loop when everything finished during the sends, or when count is 0, as nothing
    // would be left to end it.
    if (done < count)
        all.exec();
    return latencies;
}

// Takes a copy, so sorting leaves the caller's order alone; the round ratios are printed in round
// order after their median is taken. The list must not be empty. With an even size this is the
// upper of the two middle values: index 1500 of 3000.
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
    // The base ends in /api and the requests add /ping, so both sides reach the one route
    // registered above.
    const QString base = server.origin().toString() + u"/api"_s;

    // The chain and the bare requests have a network manager each, so neither profits from
    // connections the other has opened.
    QNetworkAccessManager chainNetwork;
    tavrin::BaseApiEnvironment env;
    env.network = &chainNetwork;
    env.apiKey = u"bench-key"_s;
    // Token, device id and reachability are answered from memory, so the chain's figure contains
    // no storage or system lookups.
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
    // The bare counterpart waits on a nested loop as chainGet does, so both sides carry that cost.
    // An empty body counts as a failure, and reading the body keeps that work inside the
    // measurement.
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

    // Results are ignored here: these rounds only get first-time costs such as opening connections
    // out of the way.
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
            // In even rounds the chain goes first, in odd rounds the bare request does. For i = 1,
            // side 0 gives true == false, so bare runs, and side 1 gives false == false, so the
            // chain runs. Over 3000 rounds each side leads 1500 times.
            const bool chainSide = (side == 0) == (i % 2 == 0);
            timer.start();
            const bool ok = chainSide ? chainGet() : bareGet();
            const double micros = double(timer.nsecsElapsed()) / 1000.0;
            (chainSide ? chain : bare).push_back(micros);
            errors += ok ? 0 : 1;
        }
        // Done after both samples are taken, so the clearing falls outside the timed spans.
        if (i % 500 == 0)
            server.clearRequests();
    }
    const double chainMedian = median(chain);
    const double bareMedian = median(bare);
    // With a bare median of 200 us, a chain median of 220 us gives 1.10 and meets the goal, while
    // 240 us gives 1.20 and misses it.
    const double chainRatio = chainMedian / bareMedian;
    std::printf("GET median, %d samples each: chain %.1f us, bare %.1f us, ratio %.3f "
                "(goal <= %.2f)\n",
                kSamplesPerKind, chainMedian, bareMedian, chainRatio, kChainGoal);

    server.clearRequests();
    int done = 0;
    int failed = 0;
    QEventLoop all;
    // One timer covers the whole burst, from the first send to the last answer, unlike
    // concurrentLatencies, which times each request.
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

    // The call recorder: the reporter running over a database of its own.
    QTemporaryDir reportFolder;
    tavrin::ErrorReportEnvironment reportEnv;
    const QString folder = reportFolder.path();
    reportEnv.database = tavrin::ReportDatabase::Options{[folder] { return folder; }, {}};
    reportEnv.integrations = std::vector<std::shared_ptr<tavrin::ReportIntegration>>{};
    reportEnv.connectivity = [] { return std::unique_ptr<tavrin::ConnectivityPort>(); };
    // Waited for, because drainReporter dereferences the recorder and the database of the running
    // reporter.
    awaitDone(tavrin::ErrorReport::init({}, reportEnv));
    // A copy of the plain environment, network manager included, so that the call recorder is the
    // only setting in which the two services differ.
    tavrin::BaseApiEnvironment recordedEnv = env;
    recordedEnv.callRecorder = std::make_shared<tavrin::ReportHttpInterceptor>();
    tavrin::BaseAPIService recorded(base, recordedEnv);
    // Everything recorded so far written, between rounds and untimed: a
    // window still open would otherwise land its write in the next round.
    const auto drainReporter = [] {
        // The order matters: flushing first hands over what is still held back, and the empty job
        // then waits its turn behind those writes. This relies on the worker taking its jobs in
        // order.
        awaitDone(tavrin::ErrorReport::httpRecorder()->flushed());
        auto draining = tavrin::ErrorReport::database()->run<int>(
            [](tavrin::SqlConnection &) { return tavrin::Result<int>(tavrin::Success{0}); });
        (void)awaitTask(std::move(draining));
    };
    (void)concurrentLatencies(recorded, kConcurrent, failed); // warm-up of both
    (void)concurrentLatencies(service, kConcurrent, failed);
    drainReporter();
    std::vector<double> roundRatios;
    std::vector<double> withMedians;
    std::vector<double> withoutMedians;
    std::vector<double> drainMillis;
    for (int round = 0; round < kRecorderRounds; ++round) {
        const bool recordedFirst = round % 2 == 1;
        double withMedian = 0;
        double withoutMedian = 0;
        for (int side = 0; side < 2; ++side) {
            // Round 0 runs the plain service first and round 1 the recorded one, alternating from
            // there.
            const bool useRecorder = (side == 0) == recordedFirst;
            const double got =
                median(concurrentLatencies(useRecorder ? recorded : service, kConcurrent, failed));
            (useRecorder ? withMedian : withoutMedian) = got;
            server.clearRequests();
        }
        withMedians.push_back(withMedian);
        withoutMedians.push_back(withoutMedian);
        // Each ratio compares two bursts run back to back, so a slow spell of the machine tends to
        // affect both sides. Medians of 10,500 and 10,000 us give 1.05.
        roundRatios.push_back(withMedian / withoutMedian);
        // The deferred writing is timed separately: it is printed for information and is not part
        // of any goal.
        timer.start();
        drainReporter();
        drainMillis.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The median of the ratios, which need not equal the ratio of the two medians printed next to
    // it.
    const double recorderRatio = median(roundRatios);
    std::printf("%d concurrent GETs, %d rounds in turn, median per call: without recorder "
                "%.1f us, with %.1f us; rounds' ratios:",
                kConcurrent, kRecorderRounds, median(withoutMedians), median(withMedians));
    for (double r : roundRatios)
        std::printf(" %.3f", r);
    std::printf("\n  writing a round's calls afterwards took %.1f ms (median, database worker)\n",
                median(drainMillis));

    // The UI thread's share of one recorded call: both hooks, the detached
    // starts included up to their hand-over to the database worker.
    QByteArray note = "{\"title\":\"bench\",\"items\":[";
    // Entries are added until the text reaches 4032 bytes. An entry with its comma takes at most
    // 38 bytes here and the closing brackets take 2, so the body ends between 4034 and 4071 bytes,
    // just under 4 KiB.
    for (int i = 0; note.size() < 4096 - 64; ++i)
        note += (i ? "," : "") + QByteArray("{\"id\":") + QByteArray::number(i) +
                ",\"text\":\"lorem ipsum dolor\"}";
    note += "]}";
    // Called directly, without a service or network, so that only the two hooks are measured. The
    // request and response are made by hand before the timer starts.
    tavrin::ReportHttpInterceptor direct;
    std::vector<double> uiMicros;
    constexpr int kRecordedCalls = 3000;
    for (int i = 0; i < kRecordedCalls; ++i) {
        auto request = std::make_shared<tavrin::HttpRequest>();
        request->method = "POST";
        request->url = QUrl(base + u"/notes?page=2"_s);
        request->headers = {{"Authorization", "Bearer bench-session-token"},
                            {"X-API-KEY", "bench-key"},
                            {"Content-Type", "application/json"}};
        request->bodyKind = tavrin::RequestBodyKind::Json;
        request->body = note;
        tavrin::HttpResponse response;
        response.statusCode = 200;
        response.headers = {{"Content-Type", "application/json"}};
        response.rawBody = note;
        response.request = request;
        timer.start();
        {
            // The returned object is not awaited. It is destroyed at the end of this block, inside
            // the timed span, so its clean-up is counted too.
            auto hook = direct.onRequest(request);
        }
        direct.onResponse(response);
        uiMicros.push_back(double(timer.nsecsElapsed()) / 1000.0);
        // Empties the backlog after every 200 calls, 15 times in all, outside the timed span, so
        // that pending writes do not build up over the whole run.
        if (i % 200 == 199)
            drainReporter();
    }
    drainReporter();
    const double uiMedian = median(uiMicros);
    std::printf("UI thread per recorded call (4 KiB JSON both ways), median of %d: %.1f us "
                "(goal < %.0f us)\n",
                kRecordedCalls, uiMedian, kRecordedCallGoalMicros);
    // Done while reportFolder still exists, since its destructor at the end of main removes the
    // directory that holds the database.
    tavrin::ErrorReport::resetForTesting();

    // errors counts the one-at-a-time requests, and failed all the concurrent ones, the recorder's
    // warm-up bursts included.
    const bool succeeded = errors == 0 && failed == 0;
    const bool met = chainRatio <= kChainGoal && recorderRatio <= kRecorderGoal &&
                     uiMedian < kRecordedCallGoalMicros;
    std::printf("%s; chain %.3fx bare (goal <= %.2f), recorder %.3fx per call with %d in "
                "flight (goal <= %.2f), %.1f us of UI thread per recorded call: %s\n",
                succeeded ? "all requests succeeded" : "some requests FAILED", chainRatio,
                kChainGoal, recorderRatio, kConcurrent, kRecorderGoal, uiMedian,
                met ? "goals met" : "goal MISSED");
    // The condition groups as (succeeded && met), so fast figures do not make up for a failed
    // request, nor the reverse.
    return succeeded && met ? 0 : 1;
}
