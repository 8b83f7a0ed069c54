/*
 * Drives requests through the complete client chain against a local fake service: credentials,
 * offline guard, call recording, transport, retries and the handling of a refused session. Time is
 * a fake clock, so a test first waits until the call has reached a known point, such as an answer
 * held at a gate or a pending retry timer, and then advances the clock. The recorder shows what
 * passed the offline guard and the service shows what really arrived. The closing tests check that
 * logs carry neither tokens nor message texts.
 */
#include "core/network/http_test_fixture.h"

#include "core/network/auth_redirect_service.h"
#include "core/network/connection_fault.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "core/network/http_byte_stream.h"
#include "core/network/http_fault.h"
#include "core/network/retry_interceptor.h"
#include "core/network/token_interceptor.h"
#include "fake_service/fake_gate.h"
#include "support/case_name.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {

namespace {

// The address goes into the path field, which the tests fill either with a path below the base
// address or with a complete URL.
HttpRequestPtr getRequest(const QString &url, QByteArray method = "GET")
{
    auto request = std::make_shared<HttpRequest>();
    request->method = std::move(method);
    request->path = url;
    return request;
}

// Null for a success and also for a failure with another cause. The pointer belongs to the result,
// so the result must be kept in a variable while the fault is read.
const HttpFault *faultOf(const Result<HttpResponse> &result)
{
    return result.failure() ? result.failure()->as<HttpFault>() : nullptr;
}

class HttpChainTest : public HttpFixture {
protected:
    void SetUp() override
    {
        HttpFixture::SetUp();
        // The route asks for no credentials, so the tests without a token still get a normal
        // answer and can look at the headers that were sent.
        service.route(
            "GET", u"/ping"_s,
            [](const FakeRequest &) {
                return FakeResponse::json(QJsonObject{{u"ok"_s, true}});
            },
            FakeAuth::None);
        // The content host is the fake's second server, on its own port; it plays the foreign
        // origin in the credential and redirect tests.
        service.content().route("GET", u"/file.bin"_s, [](const FakeRequest &) {
            return FakeResponse::raw(200, "bytes");
        });
    }

    Result<HttpResponse> send(HttpRequestPtr request)
    {
        return runTask(api->client().send(std::move(request)));
    }
};

TEST_F(HttpChainTest, ApiOriginRequestCarriesTheFourHeaders)
{
    Result<HttpResponse> result = send(getRequest(u"/ping"_s));
    ASSERT_TRUE(result.isSuccess()) << result.error().value_or(QString()).toStdString();
    const auto sent = service.lastRequest("GET", u"/ping"_s);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->header("X-API-KEY"), service.options().apiKey.toUtf8());
    EXPECT_EQ(sent->header("X-VERSION"), QByteArray("0.0.56"));
    EXPECT_EQ(sent->header("Authorization"), "Bearer " + kToken.toUtf8());
    EXPECT_EQ(sent->header("X-DEVICE-ID"), kDeviceId.toUtf8());
    EXPECT_EQ(sent->header("Accept"), QByteArray("application/json"));
    // The request also records that it carried the session token. For the content host the same
    // mark must be false.
    EXPECT_TRUE(result.data()->request->carriesSessionToken);
}

TEST_F(HttpChainTest, EmptyTokenSendsNoAuthorization)
{
    // Without a token the header has to be left out altogether, not sent with an empty value,
    // while the other identification headers stay.
    token.clear();
    ASSERT_TRUE(send(getRequest(u"/ping"_s)).isSuccess());
    const auto sent = service.lastRequest("GET", u"/ping"_s);
    ASSERT_TRUE(sent);
    EXPECT_FALSE(sent->hasHeader("Authorization"));
    EXPECT_TRUE(sent->hasHeader("X-API-KEY"));
    EXPECT_TRUE(sent->hasHeader("X-DEVICE-ID"));
}

// The content host is the same host on another port: it must get nothing.
TEST_F(HttpChainTest, OtherPortOfTheSameHostGetsNoCredentials)
{
    const QString url = service.contentUrl().toString() + u"/file.bin"_s;
    // Makes sure that just the port differs. If the hosts differed too, the test would not show
    // that the port is compared.
    ASSERT_EQ(QUrl(url).host(), service.baseUrl().host());
    auto request = getRequest(url);
    request->responseType = ResponseType::Bytes;
    // A header already set by the caller must not be replaced by the session token. The check
    // below rules out the current token and leaves open whether the caller's value is passed on.
    request->setHeader("Authorization", "Bearer stale");
    Result<HttpResponse> result = send(request);
    ASSERT_TRUE(result.isSuccess());
    const auto sent = service.content().lastRequest("GET", u"/file.bin"_s);
    ASSERT_TRUE(sent);
    for (const char *name : {"X-API-KEY", "X-VERSION", "X-DEVICE-ID"})
        EXPECT_FALSE(sent->hasHeader(name)) << name;
    EXPECT_NE(sent->header("Authorization"), "Bearer " + kToken.toUtf8());
    EXPECT_FALSE(result.data()->request->carriesSessionToken);
}

struct OriginCase {
    const char *name;
    QString a;
    QString b;
    bool same;
};

class SameOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(SameOrigin, ComparesSchemeHostAndPort)
{
    EXPECT_EQ(TokenInterceptor::sameOrigin(QUrl(GetParam().a), QUrl(GetParam().b)),
              GetParam().same);
}

// An omitted port equals the default of the scheme, so https with and without 443 is one origin.
// Host names are compared without regard to case, and path and query play no part.
INSTANTIATE_TEST_SUITE_P(
    Origins, SameOrigin,
    ::testing::Values(OriginCase{"same", u"https://api.example.test/api"_s,
                                 u"https://api.example.test/x?y"_s, true},
                      OriginCase{"default_port_spelled", u"https://api.example.test/"_s,
                                 u"https://api.example.test:443/a"_s, true},
                      OriginCase{"host_case", u"https://API.example.test/"_s,
                                 u"https://api.example.test/"_s, true},
                      OriginCase{"other_scheme", u"https://api.example.test/"_s,
                                 u"http://api.example.test/"_s, false},
                      OriginCase{"other_port", u"https://api.example.test/"_s,
                                 u"https://api.example.test:8443/"_s, false},
                      OriginCase{"other_host", u"https://api.example.test/"_s,
                                 u"https://cdn.example.test/"_s, false}),
    CaseName{});

struct RedirectCase {
    const char *name;
    bool signedIn;
    bool toOtherOrigin;
};

class HttpRedirect
    : public HttpChainTest
    , public ::testing::WithParamInterface<RedirectCase> {};

// Signed in or not, a request with the service's identification headers
// follows a redirect only within the service's origin.
TEST_P(HttpRedirect, ServiceHeadersStayWithinTheOrigin)
{
    // Clearing the token leaves the API key and the other service headers on the request, so
    // signed-out calls need the same limit on redirects.
    if (!GetParam().signedIn)
        token.clear();
    const QString target = GetParam().toOtherOrigin
                               ? service.contentUrl().toString() + u"/file.bin"_s
                               : apiUrl(u"/ping"_s);
    service.route(
        "GET", u"/moved"_s,
        [target](const FakeRequest &) {
            return FakeResponse::raw(302, {}).withHeader("Location", target.toUtf8());
        },
        FakeAuth::None);
    auto request = getRequest(u"/moved"_s);
    // The content file is not JSON. Asking for bytes means that a followed redirect would not fail
    // for a parsing reason and hide the mistake.
    request->responseType = ResponseType::Bytes;
    Result<HttpResponse> result = send(request);
    // Shows that the redirect was really served, so the failure expected below is not one from
    // before the first answer.
    ASSERT_TRUE(service.lastRequest("GET", u"/moved"_s));
    if (GetParam().toOtherOrigin) {
        EXPECT_TRUE(result.isFailure());
        EXPECT_FALSE(service.content().lastRequest("GET", u"/file.bin"_s))
            << "the other origin was reached";
    } else {
        ASSERT_TRUE(result.isSuccess()) << result.error().value_or(QString()).toStdString();
        const auto sent = service.lastRequest("GET", u"/ping"_s);
        ASSERT_TRUE(sent);
        // The second request within the origin has to be identified as well, not just the one that
        // was redirected.
        EXPECT_EQ(sent->header("X-API-KEY"), service.options().apiKey.toUtf8());
    }
}

INSTANTIATE_TEST_SUITE_P(Redirects, HttpRedirect,
                         ::testing::Values(RedirectCase{"signed_out_other_origin", false, true},
                                           RedirectCase{"signed_in_other_origin", true, true},
                                           RedirectCase{"signed_out_same_origin", false, false},
                                           RedirectCase{"signed_in_same_origin", true, false}),
                         CaseName{});

TEST_F(HttpChainTest, UnsetReachabilityLetsRequestsThrough)
{
    // Reachability has three states. Unset means not yet known and passes like true; just an
    // explicit false stops a request.
    reachable.reset();
    EXPECT_TRUE(send(getRequest(u"/ping"_s)).isSuccess());
    reachable = true;
    EXPECT_TRUE(send(getRequest(u"/ping"_s)).isSuccess());
}

TEST_F(HttpChainTest, OfflineGuardRejectsWithoutRecordingProbingOrRetrying)
{
    reachable = false;
    Result<HttpResponse> result = send(getRequest(u"/ping"_s));
    const HttpFault *fault = faultOf(result);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, HttpFaultKind::ConnectionError);
    ASSERT_TRUE(fault->error);
    EXPECT_EQ(fault->error->message, u"Device is offline"_s);
    // The guard comes before the recorder and the transport, so a blocked call leaves no trace in
    // either. It asks for no probe, although a connection error from the transport does.
    EXPECT_TRUE(recorder->requests.isEmpty());
    EXPECT_TRUE(recorder->faults.isEmpty());
    EXPECT_EQ(probeRequests, 0);
    EXPECT_EQ(clock.pendingTimers(), 0); // no retry waiting
    EXPECT_TRUE(service.requests("GET", u"/ping"_s).isEmpty());
    // The user sees the ordinary connection text, not the guard's internal message.
    EXPECT_EQ(ExceptionHandler::handleException(*result.failure()),
              u"Please check your internet connection."_s);
}

// --- retries -----------------------------------------------------------------

class HttpRetryTest : public HttpChainTest {
protected:
    /// Lets each retry wait pass on the fake clock, checking that nothing is
    /// sent a millisecond before the expected delay.
    void passRetryWaits(const QString &pattern, QList<std::chrono::milliseconds> delays,
                        QByteArray method = "GET")
    {
        // Before wait i the service has seen the first send and i replays, so i + 1 requests. A
        // failed assertion leaves just this helper, and the calling test goes on.
        for (int i = 0; i < delays.size(); ++i) {
            // The timer has to exist before the clock moves. An advance made earlier would not
            // count towards a wait that starts afterwards.
            ASSERT_TRUE(waitUntil([&] {
                return service.requests(method, pattern).size() == i + 1 &&
                       clock.pendingTimers() > 0;
            }));
            ASSERT_TRUE(waitUntil([&] { return recorder->faults.size() >= i + 1; }));
            clock.advance(delays[i] - 1ms);
            // Gives a replay that was started too early the chance to reach the service and be
            // counted.
            QCoreApplication::processEvents();
            EXPECT_EQ(service.requests(method, pattern).size(), i + 1)
                << "sent before its delay, retry " << i;
            clock.advance(1ms);
        }
    }
};

TEST_F(HttpRetryTest, GetRetriesThreeTimesWithGrowingBackoffThenSucceeds)
{
    // Three scripted answers are used up first, and the fourth request then reaches the normal
    // route.
    service.script("GET", u"/ping"_s, FakeResponse::message(503, u"busy"_s), 3);
    auto task = api->client().send(getRequest(u"/ping"_s));
    // FakeRandom gives 0.5: half of each full-jitter window (1 s, 2 s, 4 s).
    passRetryWaits(u"/ping"_s, {500ms, 1000ms, 2000ms});
    Result<HttpResponse> result = runTask(std::move(task));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.data()->statusCode, 200);
    EXPECT_EQ(service.requests("GET", u"/ping"_s).size(), 4);
    // The attempt count is kept on the request itself and goes through the chain with each replay.
    EXPECT_EQ(result.data()->request->extra.value(RetryInterceptor::kRetryAttemptKey).toInt(), 3);
    // Every replay went through the whole chain again.
    EXPECT_EQ(recorder->requests.size(), 4);
}

TEST_F(HttpRetryTest, GivesUpAfterFourSends)
{
    // The script never runs out, so the limit of three retries is what ends the call, with the
    // last answer as its fault.
    service.script("GET", u"/ping"_s, FakeResponse::message(504, u"gateway"_s),
                   FakeHttpServer::kAlways);
    auto task = api->client().send(getRequest(u"/ping"_s));
    passRetryWaits(u"/ping"_s, {500ms, 1000ms, 2000ms});
    Result<HttpResponse> result = runTask(std::move(task));
    const HttpFault *fault = faultOf(result);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, HttpFaultKind::BadResponse);
    EXPECT_EQ(fault->statusCode(), 504);
    EXPECT_EQ(service.requests("GET", u"/ping"_s).size(), 4);
}

TEST_F(HttpRetryTest, PostAnsweredWithServiceUnavailableIsNotRetried)
{
    service.route("POST", u"/message/send"_s,
                  [](const FakeRequest &) { return FakeResponse::json(QJsonObject()); });
    // One 503 and then a normal route: a wrongly repeated POST would succeed and show up as a
    // second request.
    service.script("POST", u"/message/send"_s, FakeResponse::message(503, u"busy"_s));
    auto request = getRequest(u"/message/send"_s, "POST");
    request->bodyKind = RequestBodyKind::Json;
    request->body = "{}";
    const HttpFault *fault = nullptr;
    Result<HttpResponse> result = send(request);
    fault = faultOf(result);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->statusCode(), 503);
    // No timer is left, so no replay is waiting that the request count below would miss.
    EXPECT_EQ(clock.pendingTimers(), 0);
    EXPECT_EQ(service.requests("POST", u"/message/send"_s).size(), 1);
}

TEST_F(HttpRetryTest, DeleteAnsweredWithBadGatewayIsRetried)
{
    service.route("DELETE", u"/notes/{id}"_s,
                  [](const FakeRequest &) { return FakeResponse::json(QJsonObject()); });
    service.script("DELETE", u"/notes/{id}"_s, FakeResponse::message(502, u"bad gateway"_s));
    // The request names a concrete note, while the script and the counts use the route pattern
    // that matches it.
    auto task = api->client().send(getRequest(u"/notes/7"_s, "DELETE"));
    passRetryWaits(u"/notes/{id}"_s, {500ms}, "DELETE");
    EXPECT_TRUE(runTask(std::move(task)).isSuccess());
    EXPECT_EQ(service.requests("DELETE", u"/notes/{id}"_s).size(), 2);
}

TEST_F(HttpRetryTest, PostIsRetriedWhenTheConnectionWasRefused)
{
    // A port that was just free: nothing listens there.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    // A separate API service on the closed port. It shares the fixture's clock, random source and
    // recorder, so its waits can be advanced and its attempts counted in the usual way.
    BaseAPIService closed(u"http://127.0.0.1:%1/api"_s.arg(port), [&] {
        BaseApiEnvironment env;
        env.network = &network;
        env.clock = &clock;
        env.random = &random;
        env.callRecorder = recorder;
        env.deviceId = []() -> QCoro::Task<Result<QString>> { co_return Success{kDeviceId}; };
        return env;
    }());
    auto request = getRequest(u"/message/send"_s, "POST");
    request->bodyKind = RequestBodyKind::Json;
    request->body = "{}";
    auto task = closed.client().send(request);
    for (int i = 0; i < 3; ++i) {
        // The i-th fault together with a pending timer marks the start of the next backoff.
        ASSERT_TRUE(waitUntil(
            [&] { return recorder->faults.size() == i + 1 && clock.pendingTimers() > 0; }));
        // 4 s is the widest of the three backoff windows, so one step covers any of them.
        clock.advance(4s);
    }
    Result<HttpResponse> result = runTask(std::move(task));
    const HttpFault *fault = faultOf(result);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, HttpFaultKind::ConnectionError);
    ASSERT_TRUE(fault->error);
    EXPECT_EQ(fault->error->socket, SocketFailure::ConnectionRefused);
    // Nothing listens on the port, so the recorder has to count the sends: the first one and three
    // retries.
    EXPECT_EQ(recorder->requests.size(), 4);
}

TEST_F(HttpRetryTest, PostThatTimedOutWaitingForTheAnswerIsNotRetried)
{
    FakeGate gate;
    service.route("POST", u"/message/send"_s,
                  [](const FakeRequest &) { return FakeResponse::json(QJsonObject()); });
    service.script("POST", u"/message/send"_s, FakeAnswer::stallBeforeHeaders(&gate));
    auto request = getRequest(u"/message/send"_s, "POST");
    request->bodyKind = RequestBodyKind::Json;
    request->body = "{}";
    auto task = api->client().send(request);
    // The service holds the request, so it was sent completely and may have been acted on. That is
    // what makes a repeat of this POST wrong.
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    // The receive timer must be running before the clock moves, or the 20 s would not count
    // towards it.
    ASSERT_TRUE(waitForReceiveTimer(20s));
    clock.advance(20s);
    Result<HttpResponse> result = runTask(std::move(task));
    const HttpFault *fault = faultOf(result);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, HttpFaultKind::ReceiveTimeout);
    // Longer than the widest backoff window, so a replay that was wrongly scheduled would fall
    // due.
    clock.advance(10s);
    EXPECT_EQ(service.requests("POST", u"/message/send"_s).size(), 1);
    gate.release();
}

TEST_F(HttpRetryTest, MalformedJsonIsAnUnknownFaultAndNotRetried)
{
    // Scripted once, so a retry would succeed and reveal itself in the result as well as in the
    // count.
    service.script("GET", u"/ping"_s, FakeResponse::malformedJson());
    Result<HttpResponse> result = send(getRequest(u"/ping"_s));
    const HttpFault *fault = faultOf(result);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, HttpFaultKind::Unknown);
    ASSERT_TRUE(fault->error);
    EXPECT_EQ(fault->error->kind, UnderlyingErrorKind::Format);
    // Repeating the request is not expected to help when the answer arrived but could not be read.
    EXPECT_EQ(service.requests("GET", u"/ping"_s).size(), 1);
    EXPECT_EQ(ExceptionHandler::handleException(*result.failure()),
              u"Something went wrong. Please try again."_s);
}

TEST_F(HttpRetryTest, ReplayIsStoppedByTheOfflineGuard)
{
    service.script("GET", u"/ping"_s, FakeResponse::message(503, u"busy"_s));
    auto task = api->client().send(getRequest(u"/ping"_s));
    ASSERT_TRUE(
        waitUntil([&] { return recorder->faults.size() == 1 && clock.pendingTimers() > 0; }));
    reachable = false; // the monitor declared the service unreachable meanwhile
    // Covers the 500 ms backoff. The replay then goes through the chain from the start and meets
    // the guard, whose connection error replaces the earlier 503 as the result.
    clock.advance(1s);
    Result<HttpResponse> result = runTask(std::move(task));
    const HttpFault *fault = faultOf(result);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, HttpFaultKind::ConnectionError);
    EXPECT_EQ(service.requests("GET", u"/ping"_s).size(), 1);
}

// Where the call stands when its client ends: between two sends, before any header has arrived, or
// with the headers delivered and the body incomplete.
enum class WaitingIn : quint8 { RetryBackoff, Transfer, StreamedBody };
enum class ClientEnd : quint8 { Destroyed, Closed };

struct ClosingCase {
    const char *name;
    WaitingIn waitingIn;
    ClientEnd end;
};

class HttpClientClosing
    : public HttpRetryTest
    , public ::testing::WithParamInterface<ClosingCase> {};

// The client goes or is closed (a sign-out, a switch of company) while a call
// is in the chain or its body still arrives: the call ends at once as
// cancelled and nothing reaches the service again, however far the clock is
// advanced afterwards; a closed client refuses every later call.
TEST_P(HttpClientClosing, EndingTheClientEndsTheCallAsCancelled)
{
    const ClosingCase &row = GetParam();
    FakeGate gate;
    switch (row.waitingIn) {
    case WaitingIn::RetryBackoff:
        // The script never runs out, so a replay would get another 503 and be counted as a second
        // request.
        service.script("GET", u"/ping"_s, FakeResponse::message(503, u"busy"_s),
                       FakeHttpServer::kAlways);
        break;
    case WaitingIn::Transfer:
        service.script("GET", u"/ping"_s, FakeAnswer::stallBeforeHeaders(&gate));
        break;
    case WaitingIn::StreamedBody:
        // Sends 3 of 10 bytes, so the headers arrive and the reader is left waiting for the rest.
        service.script("GET", u"/ping"_s,
                       FakeAnswer::stallMidBody(&gate, FakeResponse::raw(200, "0123456789"), 3));
        break;
    }
    auto request = getRequest(u"/ping"_s);
    const bool streamed = row.waitingIn == WaitingIn::StreamedBody;
    if (streamed)
        request->responseType = ResponseType::Stream;
    auto task = api->client().send(request);
    std::shared_ptr<HttpByteStream> stream;
    // Filled for the streamed case alone. The read has to be under way before the client ends.
    std::optional<QCoro::Task<Result<QByteArray>>> reading;
    if (streamed) {
        // For a stream the send is over once the headers are in, so the call that gets interrupted
        // is the read started below.
        Result<HttpResponse> headers = runTask(std::move(task));
        ASSERT_TRUE(headers.isSuccess());
        stream = headers.data()->stream;
        ASSERT_TRUE(stream);
        reading.emplace(stream->readAll());
    }
    // Each case has its own sign of having reached its wait: a recorded fault with a timer for the
    // backoff, a held answer for the other two.
    ASSERT_TRUE(waitUntil([&] {
        return row.waitingIn == WaitingIn::RetryBackoff
                   ? recorder->faults.size() == 1 && clock.pendingTimers() > 0
                   : gate.heldCount() == 1;
    }));
    std::unique_ptr<BaseAPIService> closed;
    if (row.end == ClientEnd::Destroyed) {
        // Destroys the client while its coroutine is still suspended. The task is held by the test
        // and has to finish without its client.
        api.reset();
    } else {
        // Moved to a local and not destroyed, so that a later call can be tried on the closed
        // client.
        closed = std::move(api);
        closed->close();
    }
    // The backoff or receive timer has to be gone at once, before the clock moves.
    EXPECT_EQ(clock.pendingTimers(), 0);
    // Outlasts the 20 s receive time-out and every backoff. With the gate opened as well, a late
    // answer has its chance to arrive and must change nothing.
    clock.advance(30s);
    gate.release();
    const HttpFault *fault = nullptr;
    // Placeholders that are replaced below. They are declared here because the fault points into
    // whichever of them is filled.
    Result<HttpResponse> result = Failure{QString()};
    Result<QByteArray> body = Failure{QString()};
    if (streamed) {
        body = runTask(std::move(*reading));
        fault = body.failure() ? body.failure()->as<HttpFault>() : nullptr;
    } else {
        result = runTask(std::move(task));
        fault = faultOf(result);
    }
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, HttpFaultKind::Cancelled);
    if (closed) {
        const Result<HttpResponse> later = runTask(closed->client().send(getRequest(u"/ping"_s)));
        ASSERT_NE(faultOf(later), nullptr);
        EXPECT_EQ(faultOf(later)->kind, HttpFaultKind::Cancelled);
    }
    // Counts the later call on the closed client too: it has to be refused before it is sent.
    EXPECT_EQ(service.requests("GET", u"/ping"_s).size(), 1);
}

// Each of the three waiting points is combined with both ways of ending the client.
INSTANTIATE_TEST_SUITE_P(
    Waits, HttpClientClosing,
    ::testing::Values(
        ClosingCase{"destroyed_in_retry_backoff", WaitingIn::RetryBackoff, ClientEnd::Destroyed},
        ClosingCase{"destroyed_in_transfer", WaitingIn::Transfer, ClientEnd::Destroyed},
        ClosingCase{"destroyed_in_streamed_body", WaitingIn::StreamedBody, ClientEnd::Destroyed},
        ClosingCase{"closed_in_retry_backoff", WaitingIn::RetryBackoff, ClientEnd::Closed},
        ClosingCase{"closed_in_transfer", WaitingIn::Transfer, ClientEnd::Closed},
        ClosingCase{"closed_in_streamed_body", WaitingIn::StreamedBody, ClientEnd::Closed}),
    CaseName{});

TEST_F(HttpRetryTest, CancellingDuringTheBackoffEndsItAtOnce)
{
    service.script("GET", u"/ping"_s, FakeResponse::message(503, u"busy"_s));
    CancelSource cancel;
    auto request = getRequest(u"/ping"_s);
    request->cancel = cancel.token();
    auto task = api->client().send(request);
    ASSERT_TRUE(
        waitUntil([&] { return recorder->faults.size() == 1 && clock.pendingTimers() > 0; }));
    // The clock is not advanced after this. The task can finish just because the cancel itself
    // ends the wait, and the result is the cancellation and not the 503 that started the backoff.
    cancel.cancel();
    Result<HttpResponse> result = runTask(std::move(task));
    const HttpFault *fault = faultOf(result);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, HttpFaultKind::Cancelled);
    EXPECT_EQ(clock.pendingTimers(), 0);
    EXPECT_EQ(service.requests("GET", u"/ping"_s).size(), 1);
}

// --- time-outs, cancel and fault kinds -------------------------------------

TEST_F(HttpChainTest, ReceiveTimeoutFiresOnTheClockAndAskesForAProbe)
{
    FakeGate gate;
    service.script("GET", u"/ping"_s, FakeAnswer::stallBeforeHeaders(&gate),
                   FakeHttpServer::kAlways);
    auto request = getRequest(u"/ping"_s);
    // With retries on, the time-out of this GET would be followed by a backoff on the fake clock,
    // and the task would not end after one fault.
    request->extra.insert(RetryInterceptor::kNoRetryKey, true);
    auto task = api->client().send(request);
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    ASSERT_TRUE(waitForReceiveTimer(20s));
    // One millisecond short of the 20 s limit nothing may have happened; the next millisecond has
    // to trigger the fault.
    clock.advance(19'999ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(recorder->faults.size());
    clock.advance(1ms);
    Result<HttpResponse> result = runTask(std::move(task));
    const HttpFault *fault = faultOf(result);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, HttpFaultKind::ReceiveTimeout);
    // A time-out hints at a lost connection, so the chain asks once for a reachability probe.
    EXPECT_EQ(probeRequests, 1);
    EXPECT_EQ(ExceptionHandler::handleException(*result.failure()),
              u"Please check your internet connection."_s);
    gate.release();
}

TEST_F(HttpChainTest, LongerReceiveTimeoutLetsASlowAnswerComplete)
{
    FakeGate gate;
    service.script(
        "POST", u"/ping"_s,
        FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::json(QJsonObject{{u"done"_s, 1}})));
    auto request = getRequest(u"/ping"_s, "POST");
    request->receiveTimeout = 60s;
    auto task = api->client().send(request);
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    // Confirms that the request's own limit replaced the default of 20 s.
    ASSERT_TRUE(waitForReceiveTimer(60s));
    // Past the default limit but inside the 60 s, so the answer released next must still be
    // accepted.
    clock.advance(40s);
    gate.release();
    Result<HttpResponse> result = runTask(std::move(task));
    ASSERT_TRUE(result.isSuccess()) << result.error().value_or(QString()).toStdString();
    EXPECT_EQ(result.data()->data.toObject().value(u"done"_s).toInt(), 1);
}

// A listener that takes the connection and never says a word: the TLS
// handshake cannot finish, so the request is never sent.
TEST_F(HttpChainTest, ConnectTimeoutFiresWhenTheHandshakeNeverCompletes)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // The accepted sockets stay open and unused. A closed one would end the handshake with an
    // error before the time-out.
    QList<QTcpSocket *> accepted;
    QObject::connect(&silent, &QTcpServer::newConnection, &silent,
                     [&] { accepted.append(silent.nextPendingConnection()); });
    auto request = getRequest(u"https://127.0.0.1:%1/api/ping"_s.arg(silent.serverPort()));
    request->extra.insert(RetryInterceptor::kNoRetryKey, true);
    auto task = api->client().send(request);
    // The 10 s pass once the TCP connection has been accepted, so the limit has to cover the TLS
    // handshake and not just the connect.
    advanceWhen([&] { return !accepted.isEmpty(); }, 10s);
    Result<HttpResponse> result = runTask(std::move(task));
    const HttpFault *fault = faultOf(result);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, HttpFaultKind::ConnectTimeout);
    // Counts as a connection fault, and for that reason a probe is requested as well.
    EXPECT_TRUE(isConnectionFault(*fault));
    EXPECT_EQ(probeRequests, 1);
}

TEST_F(HttpChainTest, CancellingAbortsTheRequest)
{
    FakeGate gate;
    service.script("GET", u"/ping"_s, FakeAnswer::stallBeforeHeaders(&gate));
    CancelSource cancel;
    auto request = getRequest(u"/ping"_s);
    request->cancel = cancel.token();
    auto task = api->client().send(request);
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    cancel.cancel();
    Result<HttpResponse> result = runTask(std::move(task));
    const HttpFault *fault = faultOf(result);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, HttpFaultKind::Cancelled);
    EXPECT_EQ(ExceptionHandler::handleException(*result.failure()), u"Request cancelled."_s);
    // A cancel by the caller says nothing about the connection, so no probe is asked for.
    EXPECT_EQ(probeRequests, 0);
    gate.release();
}

// A client over a network access that another owner tears down while a call
// waits: the call ends as cancelled, and a later cancel of its request (the
// caller's own deadline) touches no deleted reply.
TEST_F(HttpChainTest, TheNetworkAccessGoingMidCallEndsItAndALaterCancelTouchesNothing)
{
    FakeGate gate;
    service.script("GET", u"/ping"_s, FakeAnswer::stallBeforeHeaders(&gate));
    // A local network access, held by pointer so that it can be destroyed while the client and the
    // call still exist. It hides the fixture's member of the same name.
    auto network = std::make_unique<QNetworkAccessManager>();
    HttpClient client(HttpClientOptions{service.baseUrl()}, *network, clock);
    CancelSource deadline;
    auto request = getRequest(u"/ping"_s);
    request->cancel = deadline.token();
    auto task = client.send(request);
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    // The order is the point of the test: destroying the network access also deletes the replies
    // it owns, and the cancel comes after that.
    network.reset();
    deadline.cancel();
    Result<HttpResponse> result = runTask(std::move(task));
    const HttpFault *fault = faultOf(result);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, HttpFaultKind::Cancelled);
    gate.release();
}

TEST_F(HttpChainTest, ResetConnectionIsAConnectionErrorThatIsRetriedForGet)
{
    // The transport itself resends once on a reset connection, so reset them all.
    service.script("GET", u"/ping"_s, FakeAnswer::reset(), FakeHttpServer::kAlways);
    auto task = api->client().send(getRequest(u"/ping"_s));
    // The first fault has to be recorded and its backoff started before the script is removed.
    ASSERT_TRUE(
        waitUntil([&] { return recorder->faults.size() == 1 && clock.pendingTimers() > 0; }));
    EXPECT_EQ(recorder->faults.first(), HttpFaultKind::ConnectionError);
    EXPECT_EQ(probeRequests, 1);
    // Without the script the replay reaches the normal route. The 1 s below covers the 500 ms
    // backoff.
    service.api().clearScripts();
    clock.advance(1s);
    EXPECT_TRUE(runTask(std::move(task)).isSuccess());
}

TEST_F(HttpChainTest, StatusOutsideTwoHundredsIsABadResponseWithTheBody)
{
    service.script("GET", u"/ping"_s, FakeResponse::message(404, u"note_not_found"_s));
    Result<HttpResponse> result = send(getRequest(u"/ping"_s));
    const HttpFault *fault = faultOf(result);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, HttpFaultKind::BadResponse);
    ASSERT_TRUE(fault->response);
    // The error body is parsed like that of a success, which lets the handler find the service's
    // message in it.
    EXPECT_EQ(fault->response->data.toObject().value(u"message"_s).toString(), u"note_not_found"_s);
    EXPECT_EQ(ExceptionHandler::handleException(*result.failure()), u"note_not_found"_s);
}

// --- session expiry ---------------------------------------------------------

class CountingHost final : public SessionExpiryHost {
public:
    explicit CountingHost(Clock *slowLogout = nullptr)
        : m_clock(slowLogout)
    {
    }
    QString sessionToken() const override { return token; }
    QCoro::Task<VoidResult> runForcedLogout() override
    {
        // Counted before the wait, so a test can see a logout that has started but not finished.
        ++logouts;
        if (m_clock)
            co_await m_clock->delay(1s); // the clean-up takes a while
        // The token goes at the end of the clean-up, so during a slow logout the host still
        // reports a session.
        token.clear();
        co_return VoidResult::success();
    }
    bool isOnLoginScreen() const override { return false; }
    bool replaceStackWithLogin() override
    {
        ++redirects;
        return true;
    }
    void showSessionExpiredToast() override { ++toasts; }

    QString token;
    int logouts = 0;
    int redirects = 0;
    int toasts = 0;

private:
    // Not owned, and null when the logout takes no time.
    Clock *m_clock;
};

TEST_F(HttpChainTest, ThreeConcurrent401sSignOutOnce)
{
    AuthRedirectService redirect;
    // The slow logout keeps the first teardown open while the other two refusals are handled,
    // which is the overlap under test.
    CountingHost host(&clock);
    host.token = kToken;
    redirect.setHost(&host);
    service.script("GET", u"/ping"_s, FakeResponse::unauthorized(), 3);
    auto a = api->client().send(getRequest(u"/ping"_s));
    auto b = api->client().send(getRequest(u"/ping"_s));
    auto c = api->client().send(getRequest(u"/ping"_s));
    QStringList texts;
    for (auto *task : {&a, &b, &c}) {
        Result<HttpResponse> result = runTask(std::move(*task));
        ASSERT_TRUE(result.isFailure());
        // The text is returned without waiting for the sign-out, so all three callers have theirs
        // while the teardown is still running.
        texts.append(ExceptionHandler::handleException(*result.failure(), redirect));
    }
    EXPECT_EQ(texts, QStringList(3, u"Session expired. Please login again."_s));
    // All three joined the one teardown that is still running.
    EXPECT_TRUE(redirect.teardownInFlight());
    EXPECT_EQ(host.logouts, 1);
    // The toast belongs to the end of the teardown and must not appear before the logout is done.
    EXPECT_EQ(host.toasts, 0);
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return !redirect.teardownInFlight(); }));
    // The two that joined resume from the end-of-teardown signal's queued call.
    QCoreApplication::sendPostedEvents();
    // Checked again after the joined callers have resumed, since one of them could otherwise start
    // a second logout, redirect or toast.
    EXPECT_EQ(host.logouts, 1);
    EXPECT_EQ(host.redirects, 1);
    EXPECT_EQ(host.toasts, 1);
}

TEST_F(HttpChainTest, ContentHost401DoesNotSignOut)
{
    AuthRedirectService redirect;
    CountingHost host;
    // A stored session that a sign-out would end, so the zero counts below mean something.
    host.token = kToken;
    redirect.setHost(&host);
    service.content().script("GET", u"/file.bin"_s, FakeResponse::unauthorized());
    auto request = getRequest(service.contentUrl().toString() + u"/file.bin"_s);
    request->responseType = ResponseType::Bytes;
    Result<HttpResponse> result = send(request);
    ASSERT_TRUE(result.isFailure());
    // The caller gets the same text as for a refusal by the service; just the sign-out is left
    // out.
    EXPECT_EQ(ExceptionHandler::handleException(*result.failure(), redirect),
              u"Session expired. Please login again."_s);
    // A teardown started by mistake would run from the event loop, so it gets its chance before
    // the counters are read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(redirect.teardownInFlight());
    EXPECT_EQ(host.logouts, 0);
    EXPECT_EQ(host.toasts, 0);
}

TEST_F(HttpChainTest, A401ToAnEarlierTokenLeavesTheSessionSignedInSince)
{
    AuthRedirectService redirect;
    CountingHost host;
    redirect.setHost(&host);
    // One refusal for the late request and one for the request made with the stored token.
    service.script("GET", u"/ping"_s, FakeResponse::unauthorized(), 2);
    // Sent with the token of the session before; a new sign-in stored another
    // before the refusal came back.
    auto late = api->client().send(getRequest(u"/ping"_s));
    // The host's token now differs from the one the pending request was sent with, so the refusal
    // no longer concerns the current session.
    host.token = u"token-of-the-next-session"_s;
    Result<HttpResponse> result = runTask(std::move(late));
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(ExceptionHandler::handleException(*result.failure(), redirect),
              u"Session expired. Please login again."_s);
    ASSERT_TRUE(waitUntil([&] { return !redirect.teardownInFlight(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(host.logouts, 0);
    EXPECT_EQ(host.toasts, 0);

    // The stored token refused ends the session as before.
    host.token = kToken;
    Result<HttpResponse> current = send(getRequest(u"/ping"_s));
    ASSERT_TRUE(current.isFailure());
    (void)ExceptionHandler::handleException(*current.failure(), redirect);
    // The counterpart to the zero counts above: when the refused token is the stored one, the
    // logout does run.
    ASSERT_TRUE(waitUntil([&] { return host.logouts == 1; }));
}

TEST_F(HttpChainTest, SignedOut401DoesNothingFurther)
{
    AuthRedirectService redirect;
    CountingHost host; // no stored token
    redirect.setHost(&host);
    service.script("GET", u"/ping"_s, FakeResponse::unauthorized());
    Result<HttpResponse> result = send(getRequest(u"/ping"_s));
    ASSERT_TRUE(result.isFailure());
    (void)ExceptionHandler::handleException(*result.failure(), redirect);
    // Waits for the handling to settle, so the zero counts are not read too early.
    ASSERT_TRUE(waitUntil([&] { return !redirect.teardownInFlight(); }));
    EXPECT_EQ(host.logouts, 0);
    EXPECT_EQ(host.redirects, 0);
    EXPECT_EQ(host.toasts, 0);
}

// --- secrets ------------------------------------------------------------------

TEST_F(HttpChainTest, LogsNeverShowTheTokenOrAuthorization)
{
    // Starts before the first request, so the lines of the whole exchange are searched.
    LogCapture capture;
    ASSERT_TRUE(send(getRequest(u"/ping"_s)).isSuccess());
    service.script("GET", u"/ping"_s, FakeResponse::message(422, u"bad (and 2 more errors)"_s));
    // The token is also put into the query, so a log line that prints the full address would be
    // caught.
    Result<HttpResponse> failed = send(getRequest(u"/ping?token=%1"_s.arg(kToken)));
    ASSERT_TRUE(failed.isFailure());
    AuthRedirectService redirect;
    EXPECT_EQ(ExceptionHandler::handleException(*failed.failure(), redirect), u"bad"_s);
    (void)send(getRequest(service.contentUrl().toString() + u"/file.bin"_s));
    // With nothing captured the search below would pass without proving anything.
    ASSERT_FALSE(capture.lines().isEmpty());
    EXPECT_EQ(capture.linesWithAny({kToken, u"Authorization"_s}), QStringList());
}

// A cause that is not an HTTP fault. The log is expected to name it by its type.
class ProbeCause final : public FailureCause {};

struct FailureLogCase {
    const char *name;
    Failure failure;
    QString expected;
};

class FailureLogLine : public ::testing::TestWithParam<FailureLogCase> {};

// The kind, the status and the text's size; never the text, which for an
// error answer is the service's echo of what the user sent.
TEST_P(FailureLogLine, NamesTheKindStatusAndSize)
{
    EXPECT_EQ(failureLogText(GetParam().failure), GetParam().expected);
}

// The fault's own message is set so that a log using it would differ: the expected size is that of
// the failure's text, 25 characters, not that of this message.
HttpFault answeredFault(int status)
{
    HttpFault fault(HttpFaultKind::BadResponse, nullptr, u"The request returned 422"_s);
    HttpResponse response;
    response.statusCode = status;
    fault.response = response;
    return fault;
}

// The status appears just where the fault holds a response. Without a cause the kind is "none",
// and a cancelled failure is named as such. The sizes count the characters of the failure's text,
// so "Request cancelled" gives 17.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureLogLine,
    ::testing::Values(
        FailureLogCase{"error_answer",
                       Failure{u"ann@example.test is taken"_s,
                               std::make_shared<HttpFault>(answeredFault(422))},
                       u"kind=badResponse status=422 text=<25 chars>"_s},
        FailureLogCase{
            "transport_fault",
            Failure{u"Please check your internet connection."_s,
                    std::make_shared<HttpFault>(HttpFault(HttpFaultKind::ReceiveTimeout, nullptr))},
            u"kind=receiveTimeout text=<38 chars>"_s},
        FailureLogCase{"cancelled", Failure::cancelled(u"Request cancelled"_s),
                       u"kind=cancelled text=<17 chars>"_s},
        FailureLogCase{"local_cause", Failure{u"+95 9 7712 3456"_s, std::make_shared<ProbeCause>()},
                       u"kind=ProbeCause text=<15 chars>"_s},
        FailureLogCase{"text_only", Failure{u"thiri.aung@example.test"_s},
                       u"kind=none text=<23 chars>"_s}),
    CaseName{});

} // namespace

} // namespace tavrin::test
