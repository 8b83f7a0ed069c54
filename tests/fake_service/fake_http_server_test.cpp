/*
 * Drives the fake service over real loopback sockets and checks what a client sees against what
 * the server recorded. Most tests register a route or script an answer, send a request through
 * QNetworkAccessManager, and spin the event loop with waitUntil. Client and server work from that
 * same loop, so a test that stops pumping events stops both sides. Tests about exact bytes,
 * pipelining or cut connections use a bare QTcpSocket instead, because the library client parses
 * and may replay requests. Patterns given to the service leave out the "/api" prefix, while raw
 * requests and recorded paths carry it.
 */
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "support/case_name.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Defers deletion to the event loop, since a reply may still have signals or events pending when
// its owner goes out of scope.
struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// Each test, and each row of a parameterized one, gets a new fixture, so routes, scripts and
// request logs never carry over.
class FakeHttpServerTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on a running
    // service and valid URLs.
    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        // Ties the token "token-7" to user "7". apiRequest() sends this token, and the capture
        // test expects that user id on the recorded request.
        m_service.addUser({u"7"_s, u"token-7"_s, {}});
    }

    // Builds a request that passes a Bearer route. The path is appended to the base URL as text,
    // so it must start with a slash and already be percent-encoded.
    QNetworkRequest apiRequest(const QString &path, bool withToken = true) const
    {
        QNetworkRequest request(QUrl(m_service.baseUrl().toString() + path));
        request.setRawHeader("X-API-KEY", "test-api-key");
        request.setRawHeader("Accept", "application/json");
        if (withToken)
            request.setRawHeader("Authorization", "Bearer token-7");
        return request;
    }

    ReplyPtr get(const QNetworkRequest &request) { return ReplyPtr(m_network.get(request)); }

    // Takes the reply over and hands it back, so calls can be nested around get(). It uses EXPECT
    // because gtest's ASSERT macros only work in functions returning void; after a timeout the
    // caller still gets the unfinished reply.
    ReplyPtr finished(ReplyPtr reply)
    {
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        return reply;
    }

    // Yields 0 when no status line arrived, because an unset attribute converts to 0. The reset
    // test relies on this.
    static int status(const ReplyPtr &reply)
    {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    // Declared before the network manager, so it is destroyed after it: the client side is gone
    // before the server is torn down.
    FakeService m_service;
    QNetworkAccessManager m_network;
};

TEST_F(FakeHttpServerTest, CapturesTheWholeRequestAndFillsPatternValues)
{
    // The handler sends back what it was given, so the reply shows what the handler saw and the
    // log shows what was recorded.
    m_service.route("POST", u"/message/{id}/edit"_s, [](const FakeRequest &request) {
        return FakeResponse::json(
            QJsonObject{{u"id"_s, request.params.value(u"id"_s)}, {u"echo"_s, request.json()}});
    });
    // On the wire the segment is "m%2042"; the handler, the recorded path and the recorded params
    // must all hold the decoded "m 42".
    QNetworkRequest request = apiRequest(u"/message/m%2042/edit?page=2&q=a%20b"_s);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader("X-VERSION", "0.0.56");

    const ReplyPtr reply = finished(ReplyPtr(m_network.post(request, R"({"text":"hi"})")));

    ASSERT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
    EXPECT_EQ(body.value(u"id"_s).toString(), u"m 42"_s);
    EXPECT_EQ(body.value(u"echo"_s).toObject().value(u"text"_s).toString(), u"hi"_s);

    // Looked up by the pattern as it was registered, although the recorded path below includes
    // "/api".
    const auto captured = m_service.lastRequest("POST", u"/message/{id}/edit"_s);
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->method, "POST");
    EXPECT_EQ(captured->path, u"/api/message/m 42/edit"_s);
    EXPECT_EQ(captured->query.queryItemValue(u"page"_s), u"2"_s);
    EXPECT_EQ(captured->query.queryItemValue(u"q"_s, QUrl::FullyDecoded), u"a b"_s);
    // Sent as "X-VERSION" and read as "x-version": header lookup must ignore case.
    EXPECT_EQ(captured->header("x-version"), "0.0.56");
    EXPECT_EQ(captured->bearerToken(), u"token-7"_s);
    EXPECT_EQ(captured->userId, u"7"_s);
    EXPECT_EQ(captured->body, R"({"text":"hi"})");
    EXPECT_EQ(captured->params.value(u"id"_s), u"m 42"_s);
}

TEST_F(FakeHttpServerTest, UnroutedPathIsNotFoundAndStillRecorded)
{
    const ReplyPtr reply = finished(get(apiRequest(u"/nothing/here"_s)));
    EXPECT_EQ(status(reply), 404);
    // Requests are logged even if no route takes them, so a test can detect calls to a wrong path.
    EXPECT_EQ(m_service.requests("GET", u"/nothing/here"_s).size(), 1);
}

// One combination of credentials and the status it must produce. An empty apiKey or authorization
// means the header is not sent at all, not sent empty.
struct AuthCase {
    const char *name;
    FakeAuth auth;
    QByteArray apiKey;
    QByteArray authorization;
    int expectedStatus;
};

class FakeHttpAuth
    : public FakeHttpServerTest
    , public ::testing::WithParamInterface<AuthCase> {};

TEST_P(FakeHttpAuth, ChecksTheRouteCredentials)
{
    const AuthCase &row = GetParam();
    m_service.route(
        "GET", u"/guarded"_s, [](const FakeRequest &) { return FakeResponse::json(QJsonObject()); },
        row.auth);
    // Built by hand because apiRequest() always adds the right API key, which would spoil the rows
    // that omit it or send another.
    QNetworkRequest request(QUrl(m_service.baseUrl().toString() + u"/guarded"_s));
    if (!row.apiKey.isEmpty())
        request.setRawHeader("X-API-KEY", row.apiKey);
    if (!row.authorization.isEmpty())
        request.setRawHeader("Authorization", row.authorization);
    const ReplyPtr reply = finished(get(request));
    EXPECT_EQ(status(reply), row.expectedStatus);
}

// A Bearer route needs both parts: the right key without a token, the right key with an unknown
// token, and a good token without the key all give 401. Names must be unique, since gtest builds
// the test names from what CaseName returns.
INSTANTIATE_TEST_SUITE_P(
    Routes, FakeHttpAuth,
    ::testing::Values(
        AuthCase{"open_route_needs_nothing", FakeAuth::None, {}, {}, 200},
        AuthCase{"api_key_missing", FakeAuth::ApiKey, {}, {}, 401},
        AuthCase{"api_key_wrong", FakeAuth::ApiKey, "other", {}, 401},
        AuthCase{"api_key_right", FakeAuth::ApiKey, "test-api-key", {}, 200},
        AuthCase{"bearer_missing", FakeAuth::Bearer, "test-api-key", {}, 401},
        AuthCase{"bearer_unknown", FakeAuth::Bearer, "test-api-key", "Bearer nope", 401},
        AuthCase{"bearer_without_api_key", FakeAuth::Bearer, {}, "Bearer token-7", 401},
        AuthCase{"bearer_accepted", FakeAuth::Bearer, "test-api-key", "Bearer token-7", 200}),
    CaseName{});

// A canned answer with the exact bytes expected from it. bodyIsJson is false for a body that is
// meant to fail parsing, so the row also proves that the damage survives the trip.
struct ScriptedCase {
    const char *name;
    FakeResponse response;
    int expectedStatus;
    QByteArray expectedBody;
    bool bodyIsJson;
};

class FakeHttpScripted
    : public FakeHttpServerTest
    , public ::testing::WithParamInterface<ScriptedCase> {};

TEST_P(FakeHttpScripted, AnswersOnceThenTheRouteAgain)
{
    const ScriptedCase &row = GetParam();
    m_service.route("GET", u"/list"_s,
                    [](const FakeRequest &) { return FakeResponse::json(QJsonArray{1}); });
    // No count is given, so the script covers one request; the second request below must reach the
    // route and get "[1]".
    m_service.script("GET", u"/list"_s, row.response);

    const ReplyPtr scripted = finished(get(apiRequest(u"/list"_s)));
    EXPECT_EQ(status(scripted), row.expectedStatus);
    const QByteArray body = scripted->readAll();
    EXPECT_EQ(body, row.expectedBody);
    // Only the parse outcome matters here; the document itself is dropped.
    QJsonParseError error{};
    QJsonDocument::fromJson(body, &error);
    EXPECT_EQ(error.error == QJsonParseError::NoError, row.bodyIsJson);

    const ReplyPtr next = finished(get(apiRequest(u"/list"_s)));
    EXPECT_EQ(status(next), 200);
    EXPECT_EQ(next->readAll(), "[1]");
}

// The malformed row keeps status 200 and breaks only the body, which stops in the middle of an
// object. A client that looks at the status alone would take it for a success.
INSTANTIATE_TEST_SUITE_P(
    Answers, FakeHttpScripted,
    ::testing::Values(ScriptedCase{"upload_not_completed", FakeResponse::uploadNotCompleted(), 422,
                                   R"({"message":"upload_not_completed"})", true},
                      ScriptedCase{"unauthorized", FakeResponse::unauthorized(), 401,
                                   R"({"message":"Unauthenticated."})", true},
                      ScriptedCase{"server_error", FakeResponse::message(500, u"boom"_s), 500,
                                   R"({"message":"boom"})", true},
                      ScriptedCase{"malformed_json", FakeResponse::malformedJson(), 200,
                                   R"({"data": [{"id": 1,)", false}),
    CaseName{});

// Scripts for one route form a queue. Four requests use up the 503 once, then the 500 twice, and
// the fourth falls through to the route: 503, 500, 500, 200.
TEST_F(FakeHttpServerTest, ScriptsRunInOrderAndAlwaysScriptsStay)
{
    m_service.route("GET", u"/list"_s,
                    [](const FakeRequest &) { return FakeResponse::json(QJsonArray()); });
    m_service.script("GET", u"/list"_s, FakeResponse::message(503, u"first"_s));
    m_service.script("GET", u"/list"_s, FakeResponse::message(500, u"second"_s), 2);
    std::vector<int> statuses;
    for (int i = 0; i < 4; ++i)
        statuses.push_back(status(finished(get(apiRequest(u"/list"_s)))));
    EXPECT_EQ(statuses, (std::vector<int>{503, 500, 500, 200}));

    // These 401s come from the script, not from the credential check, as the requests carry a
    // valid key and token. Two requests show that the script is not used up; only clearScripts()
    // brings the route back.
    m_service.script("GET", u"/list"_s, FakeResponse::unauthorized(), FakeHttpServer::kAlways);
    EXPECT_EQ(status(finished(get(apiRequest(u"/list"_s)))), 401);
    EXPECT_EQ(status(finished(get(apiRequest(u"/list"_s)))), 401);
    m_service.api().clearScripts();
    EXPECT_EQ(status(finished(get(apiRequest(u"/list"_s)))), 200);
}

TEST_F(FakeHttpServerTest, StallBeforeHeadersHoldsUntilReleased)
{
    FakeGate gate;
    // No route exists for this path; the script alone answers it.
    m_service.script(
        "GET", u"/slow"_s,
        FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::json(QJsonObject{{u"ok"_s, true}})));
    const ReplyPtr reply = get(apiRequest(u"/slow"_s));
    bool headersSeen = false;
    // Connecting after get() loses nothing, because the reply reports its headers from the event
    // loop, which has not run since.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(),
                     [&] { headersSeen = true; });

    // A held count of 1 proves that the request reached the server. Without this wait, the checks
    // for missing headers would pass simply because nothing had been sent yet.
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    // Let any answer bytes that were (wrongly) written reach the client.
    QCoreApplication::processEvents();
    EXPECT_FALSE(reply->isFinished());
    EXPECT_FALSE(headersSeen);

    gate.release();
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(status(reply), 200);
    EXPECT_EQ(reply->readAll(), R"({"ok":true})");
    // A released request must leave the gate, so that later waits on the count start from zero.
    EXPECT_EQ(gate.heldCount(), 0);
}

// The head promises all ten bytes while only "0123" follows, so the client knows the full length
// but cannot finish.
TEST_F(FakeHttpServerTest, StallMidBodySendsTheHeadAndFirstBytesThenWaits)
{
    FakeGate gate;
    m_service.script("GET", u"/file"_s,
                     FakeAnswer::stallMidBody(&gate, FakeResponse::raw(200, "0123456789"), 4));
    const ReplyPtr reply = get(apiRequest(u"/file"_s));

    // bytesAvailable() does not consume anything, so the readAll() at the end still returns the
    // whole body, "0123" included.
    ASSERT_TRUE(waitUntil([&] { return reply->bytesAvailable() == 4; }));
    EXPECT_EQ(status(reply), 200);
    EXPECT_EQ(reply->header(QNetworkRequest::ContentLengthHeader).toInt(), 10);
    EXPECT_FALSE(reply->isFinished());
    EXPECT_EQ(gate.heldCount(), 1);

    gate.release();
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->readAll(), "0123456789");
}

// A delay of zero must still lead to an answer. The 202 can only come from the script, as the path
// has no route.
TEST_F(FakeHttpServerTest, DelayedAnswerGoesOutFromTheEventLoop)
{
    m_service.script(
        "GET", u"/later"_s,
        FakeAnswer(FakeResponse::message(202, u"queued"_s)).delayed(std::chrono::milliseconds(0)));
    const ReplyPtr reply = get(apiRequest(u"/later"_s));
    // The event loop has not run since get(), so nothing can have arrived yet.
    EXPECT_FALSE(reply->isFinished());
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(status(reply), 202);
}

TEST_F(FakeHttpServerTest, ResetFailsTheRequestWithoutAnswer)
{
    // Always: the client replays a request once when a connection dies before any answer.
    m_service.script("GET", u"/reset"_s, FakeAnswer::reset(), FakeHttpServer::kAlways);
    const ReplyPtr reply = finished(get(apiRequest(u"/reset"_s)));
    // The kind of error is left open; what counts is that the request fails and no status was
    // seen.
    EXPECT_NE(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(status(reply), 0);
    // At least one rather than exactly one, because a replay by the client is logged as a further
    // request.
    EXPECT_GE(m_service.requests("GET", u"/reset"_s).size(), 1);
}

// One script is enough here: the client has already received the head, so it does not replay the
// request. It keeps the 200 but must report an error, as only three of the ten bytes came.
TEST_F(FakeHttpServerTest, ResetMidBodyDeliversTheHeadAndFailsTheBody)
{
    m_service.script("GET", u"/cut"_s,
                     FakeAnswer::resetMidBody(FakeResponse::raw(200, "0123456789"), 3));
    const ReplyPtr reply = finished(get(apiRequest(u"/cut"_s)));
    EXPECT_EQ(status(reply), 200);
    EXPECT_NE(reply->error(), QNetworkReply::NoError);
}

TEST_F(FakeHttpServerTest, CloseWithoutAnswerEndsTheConnection)
{
    // Scripted for every request for the same reason as the reset: a replay after a one-shot
    // script would find an unrouted path and get a 404 instead of a closed connection.
    m_service.script("GET", u"/gone"_s, FakeAnswer::closeWithoutAnswer(), FakeHttpServer::kAlways);
    const ReplyPtr reply = finished(get(apiRequest(u"/gone"_s)));
    EXPECT_EQ(reply->error(), QNetworkReply::RemoteHostClosedError);
}

// Follows one stream through its life: an event written before any client exists, one written
// while attached, then the end of the body. The received bytes are collected across reads and
// compared as a whole at the end.
TEST_F(FakeHttpServerTest, StreamedEventsArriveAsWrittenAndFinishEndsTheBody)
{
    // The route's handler captures the stream by reference, so it must outlive each request made
    // in the test.
    FakeStream stream;
    stream.writeEvent(u"first"_s, u"delta"_s); // buffered until a client attaches
    m_service.route("GET", u"/ai/stream"_s,
                    [&stream](const FakeRequest &) { return FakeResponse::sse(&stream); });
    const ReplyPtr reply = get(apiRequest(u"/ai/stream"_s));

    QByteArray received;
    ASSERT_TRUE(waitUntil([&] {
        received += reply->readAll();
        return received.size() >= 25;
    }));
    EXPECT_EQ(received, "event: delta\ndata: first\n\n");
    EXPECT_TRUE(stream.isAttached());
    EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toString(), u"text/event-stream"_s);

    // A line break in the data must become a second data line, giving "data: two\ndata:
    // lines\n\n", because a raw break would end the field early.
    stream.writeEvent(u"two\nlines"_s);
    ASSERT_TRUE(waitUntil([&] {
        received += reply->readAll();
        return received.endsWith("lines\n\n");
    }));
    // The body has no announced end, so the reply stays open after a complete event until finish()
    // is called.
    EXPECT_FALSE(reply->isFinished());
    stream.finish();
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    received += reply->readAll();
    EXPECT_EQ(received, "event: delta\ndata: first\n\ndata: two\ndata: lines\n\n");
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
}

TEST_F(FakeHttpServerTest, StreamSeesTheClientCancel)
{
    FakeStream stream;
    m_service.route("GET", u"/ai/stream"_s,
                    [&stream](const FakeRequest &) { return FakeResponse::sse(&stream); });
    const ReplyPtr reply = get(apiRequest(u"/ai/stream"_s));
    // Waits until the stream is attached and the status has arrived, so the abort hits a running
    // answer and not a request still on its way.
    ASSERT_TRUE(waitUntil([&] {
        return stream.isAttached() && reply->bytesAvailable() == 0 &&
               reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    }));
    reply->abort();
    ASSERT_TRUE(waitUntil([&] { return stream.peerClosed(); }));
}

TEST_F(FakeHttpServerTest, StreamAbortCutsTheConnectionBeforeTheLastChunk)
{
    // A raw client: how a library reports a cut chunked body varies, the bytes do not.
    FakeStream stream;
    // The raw request below carries no credentials, so the route must not ask for any.
    m_service.route(
        "GET", u"/ai/stream"_s,
        [&stream](const FakeRequest &) { return FakeResponse::sse(&stream); }, FakeAuth::None);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_service.api().port());
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write("GET /api/ai/stream HTTP/1.1\r\nHost: x\r\n\r\n");
    // May run before the server has read the request; the stream then keeps the bytes until the
    // client is attached.
    stream.write("data: partial\n\n");
    QByteArray received;
    ASSERT_TRUE(waitUntil([&] {
        received += socket.readAll();
        // The trailing "\r\n" closes the chunk around the data, so a match means that the whole
        // chunk is in and not just its payload.
        return received.contains("data: partial\n\n\r\n");
    }));
    EXPECT_TRUE(received.contains("Transfer-Encoding: chunked\r\n"));

    stream.abort();
    ASSERT_TRUE(waitUntil([&] {
        received += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    // Bytes that came in just before the disconnect stay readable, so one last read collects them
    // before the ending is checked.
    received += socket.readAll();
    // A zero-length chunk marks a complete chunked body. Its absence is how a client can tell a
    // cut stream from a finished one.
    EXPECT_FALSE(received.endsWith("0\r\n\r\n"));
    EXPECT_TRUE(stream.isAborted());
    // An abort by the server side must not look like a client that went away; the cancel test
    // covers that opposite case.
    EXPECT_FALSE(stream.peerClosed());
}

// Request headers and the expected answer for one download. An empty range or ifRange leaves the
// header out, and an empty expectedContentRange means that the answer must not carry a value for
// it.
struct RangeCase {
    const char *name;
    QByteArray range;
    QByteArray ifRange;
    int expectedStatus;
    QByteArray expectedBody;
    QByteArray expectedContentRange;
};

class FakeHttpRange
    : public FakeHttpServerTest
    , public ::testing::WithParamInterface<RangeCase> {};

TEST_P(FakeHttpRange, ServesTheAskedBytes)
{
    const RangeCase &row = GetParam();
    // Ten bytes, so valid offsets run from 0 to 9. The tag and the date are the values the
    // If-Range rows compare with.
    FakeFile file{"0123456789", "application/pdf", "\"v1\"",
                  QDateTime(QDate(2024, 5, 1), QTime(8, 0), QTimeZone::utc())};
    // The handler keeps its own copy of the file, so it does not depend on this local variable.
    m_service.content().route("GET", u"/files/report.pdf"_s,
                              [file](const FakeRequest &) { return FakeResponse::download(file); });
    QNetworkRequest request(QUrl(m_service.contentUrl().toString() + u"/files/report.pdf"_s));
    // Setting this by hand keeps the client from offering compression itself, so ranges and bodies
    // count the file's plain bytes.
    request.setRawHeader("Accept-Encoding", "identity");
    if (!row.range.isEmpty())
        request.setRawHeader("Range", row.range);
    if (!row.ifRange.isEmpty())
        request.setRawHeader("If-Range", row.ifRange);

    const ReplyPtr reply = finished(get(request));
    EXPECT_EQ(status(reply), row.expectedStatus);
    EXPECT_EQ(reply->readAll(), row.expectedBody);
    EXPECT_EQ(reply->rawHeader("Content-Range"), row.expectedContentRange);
    // Checked for all rows: the 200, 206 and 416 answers alike must announce range support and the
    // tag.
    EXPECT_EQ(reply->rawHeader("Accept-Ranges"), "bytes");
    EXPECT_EQ(reply->rawHeader("ETag"), "\"v1\"");
}

// Both ends of a range are inclusive: "2-5" gives four bytes. An end past the file is clamped, so
// 8-100 becomes 8-9, and the suffix "-3" starts at 10 - 3 = 7. A start of 10 lies just past the
// last byte and gives 416 with only the size. If-Range keeps the range only for the same strong
// tag or the same date; otherwise the whole file comes with 200, as it does for a unit other than
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Downloads, FakeHttpRange,
    ::testing::Values(
        RangeCase{"no_range_whole_body", {}, {}, 200, "0123456789", {}},
        RangeCase{"closed_range", "bytes=2-5", {}, 206, "2345", "bytes 2-5/10"},
        RangeCase{"open_range", "bytes=7-", {}, 206, "789", "bytes 7-9/10"},
        RangeCase{"end_past_size_is_clamped", "bytes=8-100", {}, 206, "89", "bytes 8-9/10"},
        RangeCase{"suffix_range", "bytes=-3", {}, 206, "789", "bytes 7-9/10"},
        RangeCase{"start_past_end", "bytes=10-", {}, 416, {}, "bytes */10"},
        RangeCase{"if_range_same_tag", "bytes=5-", "\"v1\"", 206, "56789", "bytes 5-9/10"},
        RangeCase{"if_range_changed_tag", "bytes=5-", "\"v0\"", 200, "0123456789", {}},
        RangeCase{"if_range_weak_tag", "bytes=5-", "W/\"v1\"", 200, "0123456789", {}},
        RangeCase{"if_range_same_date", "bytes=5-", "Wed, 01 May 2024 08:00:00 GMT", 206, "56789",
                  "bytes 5-9/10"},
        RangeCase{"if_range_other_date",
                  "bytes=5-",
                  "Thu, 02 May 2024 08:00:00 GMT",
                  200,
                  "0123456789",
                  {}},
        RangeCase{"other_unit_ignored", "items=1-2", {}, 200, "0123456789", {}}),
    CaseName{});

// The request carries neither key nor token, and it must show up in the content host's log only,
// leaving the API's log empty.
TEST_F(FakeHttpServerTest, ContentHostChecksNoHeadersAndKeepsItsOwnLog)
{
    m_service.content().route("GET", u"/avatar.png"_s, [](const FakeRequest &) {
        return FakeResponse::raw(200, "png", "image/png");
    });
    const ReplyPtr reply =
        finished(get(QNetworkRequest(QUrl(m_service.contentUrl().toString() + u"/avatar.png"_s))));
    EXPECT_EQ(status(reply), 200);
    EXPECT_EQ(m_service.content().requests("GET", u"/avatar.png"_s).size(), 1);
    EXPECT_TRUE(m_service.api().requests().isEmpty());
}

TEST_F(FakeHttpServerTest, RawClientGetsPipelinedAndChunkedRequestsAnsweredInOrder)
{
    m_service.route(
        "POST", u"/echo"_s,
        [](const FakeRequest &request) { return FakeResponse::raw(200, request.body); },
        FakeAuth::None);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_service.api().port());
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    // Both requests go out in a single write, so the server must find where the first one ends by
    // itself: chunks of 3 and 2 bytes make "abcde", the zero chunk ends it, and the rest is the
    // next request. "Connection: close" on the second makes the server hang up, which ends the
    // wait below.
    socket.write(
        "POST /api/echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
        "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"
        "POST /api/echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nConnection: close\r\n\r\nfg");
    QByteArray answer;
    ASSERT_TRUE(waitUntil([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    answer += socket.readAll();
    // A blank line directly followed by the body locates each answer. A missing one gives -1 and
    // fails the comparisons, which also check the order.
    const qsizetype first = answer.indexOf("\r\n\r\nabcde");
    const qsizetype second = answer.indexOf("\r\n\r\nfg");
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    const QList<FakeRequest> seen = m_service.requests("POST", u"/echo"_s);
    ASSERT_EQ(seen.size(), 2);
    // Equal ids show that both requests were read from one connection.
    EXPECT_EQ(seen[0].connectionId, seen[1].connectionId);
}

TEST_F(FakeHttpServerTest, MalformedRequestGetsBadRequest)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_service.api().port());
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    // Has no path or version, so it cannot be parsed as a request line.
    socket.write("NONSENSE\r\n\r\n");
    QByteArray answer;
    // The wait ends only on disconnect, so the test also requires the server to close the
    // connection after its 400.
    ASSERT_TRUE(waitUntil([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    answer += socket.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 ")) << answer.toStdString();
}

TEST_F(FakeHttpServerTest, ClosedHostRefusesAndComesBackOnTheSamePort)
{
    const quint16 port = m_service.api().port();
    // Nothing may be requested before this: close() leaves open connections alive, so a kept-alive
    // one could still be answered and the refusal would not show.
    m_service.api().close();
    const ReplyPtr refused = finished(get(apiRequest(u"/health-check"_s)));
    EXPECT_EQ(refused->error(), QNetworkReply::ConnectionRefusedError);

    // Called without a port, so it must return to the one used before, and URLs built earlier stay
    // valid.
    ASSERT_TRUE(m_service.api().listen());
    EXPECT_EQ(m_service.api().port(), port);
    EXPECT_EQ(status(finished(get(apiRequest(u"/health-check"_s)))), 200);
}

TEST_F(FakeHttpServerTest, DropConnectionsCutsHeldRequests)
{
    FakeGate gate;
    // Scripts are applied before the credential check, so the raw request below is held although
    // it has no key.
    m_service.script("GET", u"/slow"_s, FakeAnswer::stallBeforeHeaders(&gate));
    // A raw socket does not replay a dropped request, so the connection and held counts stay
    // exact.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_service.api().port());
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write("GET /api/slow HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    EXPECT_EQ(m_service.api().openConnections(), 1);

    m_service.api().dropConnections();
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(socket.readAll().isEmpty());
    // Dropping the connection must also take its request off the gate, although release() was
    // never called.
    EXPECT_EQ(gate.heldCount(), 0);
}

} // namespace
} // namespace tavrin::test
