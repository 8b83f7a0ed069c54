/*
 * Pins the rules that turn a failed request into a decision and a text, without sending anything
 * over the network. Helpers build detached requests and faults, and tables feed them to the
 * classifier, the retry predicate and the exception handler. The delay and upload tests run on a
 * fake clock and scripted random draws, so each wait has an exact expected length and passes just
 * when the test advances the clock.
 */
#include "core/network/auth_redirect_service.h"
#include "core/network/connection_fault.h"
#include "core/network/exception_handler.h"
#include "core/network/fault_classifier.h"
#include "core/network/http_client.h"
#include "core/network/http_fault.h"
#include "core/network/retry_interceptor.h"
#include "core/network/retry_policy.h"
#include "core/time/fake_clock.h"
#include "core/time/fake_random.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QJsonObject>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {

namespace {

// Builds a request that is never sent; the rules under test read its method and body kind.
HttpRequestPtr requestWith(QByteArray method, RequestBodyKind body = RequestBodyKind::None)
{
    auto request = std::make_shared<HttpRequest>();
    request->method = std::move(method);
    request->bodyKind = body;
    request->url = QUrl(u"https://api.example.test/api/x"_s);
    return request;
}

// Builds the fault of an answered request. The default body is a JSON null, which stands for an
// answer with no usable message.
HttpFault badResponse(int status, QJsonValue body = QJsonValue(), QByteArray method = "GET")
{
    HttpFault fault(HttpFaultKind::BadResponse, requestWith(std::move(method)));
    HttpResponse response;
    response.statusCode = status;
    response.data = std::move(body);
    fault.response = response;
    return fault;
}

// --- classification from the transport's codes -------------------------------

struct ClassifyCase {
    const char *name;
    QNetworkReply::NetworkError code;
    // Decides whether the test adds a certificate error to the reply's list. This is the one
    // difference between the two handshake rows.
    bool certificateErrors;
    HttpFaultKind kind;
    // The expected results of the two fault tests. No row expects both: a certificate failure does
    // not count as a connection fault.
    bool connection;
    bool certificate;
    QString text;
};

class ClassifyReplyError : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyReplyError, KindTestsAndText)
{
    const ClassifyCase &row = GetParam();
    // Every row carries the same transport text and none expects it back, so a handler that showed
    // it to the user would fail.
    ReplyErrorInfo info{row.code, u"some transport text"_s, {}};
    if (row.certificateErrors)
        info.sslErrors.append(QSslError(QSslError::SelfSignedCertificate));
    const HttpFault fault = classifyReplyError(info, requestWith("GET"));
    EXPECT_EQ(fault.kind, row.kind);
    EXPECT_EQ(isConnectionFault(fault), row.connection);
    EXPECT_EQ(isTlsCertificateFailure(fault), row.certificate);
    // No host is set on the service, which is enough here because no row is an answered 401.
    AuthRedirectService redirect;
    EXPECT_EQ(ExceptionHandler::handleException(&fault, redirect), row.text);
}

const QString kNet = QStringLiteral("Please check your internet connection.");
const QString kCert = QStringLiteral("Server certificate error.");
const QString kWrong = QStringLiteral("Something went wrong. Please try again.");

// The kind alone does not settle the outcome. A failed handshake is Unknown in both of its rows,
// yet with a certificate error listed it is a certificate failure, and without one it counts as a
// connection fault and gets the connection text. A protocol failure is Unknown as well and is
// neither.
INSTANTIATE_TEST_SUITE_P(
    Codes, ClassifyReplyError,
    ::testing::Values(ClassifyCase{"refused", QNetworkReply::ConnectionRefusedError, false,
                                   HttpFaultKind::ConnectionError, true, false, kNet},
                      ClassifyCase{"host_not_found", QNetworkReply::HostNotFoundError, false,
                                   HttpFaultKind::ConnectionError, true, false, kNet},
                      ClassifyCase{"remote_closed", QNetworkReply::RemoteHostClosedError, false,
                                   HttpFaultKind::ConnectionError, true, false, kNet},
                      ClassifyCase{"network_session", QNetworkReply::NetworkSessionFailedError,
                                   false, HttpFaultKind::ConnectionError, true, false, kNet},
                      ClassifyCase{"handshake_certificate", QNetworkReply::SslHandshakeFailedError,
                                   true, HttpFaultKind::Unknown, false, true, kCert},
                      ClassifyCase{"handshake_other", QNetworkReply::SslHandshakeFailedError, false,
                                   HttpFaultKind::Unknown, true, false, kNet},
                      ClassifyCase{"protocol_failure", QNetworkReply::ProtocolFailure, false,
                                   HttpFaultKind::Unknown, false, false, kWrong},
                      ClassifyCase{"cancelled", QNetworkReply::OperationCanceledError, false,
                                   HttpFaultKind::Cancelled, false, false, u"Request cancelled."_s},
                      ClassifyCase{"too_many_redirects", QNetworkReply::TooManyRedirectsError,
                                   false, HttpFaultKind::Unknown, false, false, kWrong}),
    CaseName{});

// --- retry decisions -------------------------------------------------------

struct RetryCase {
    const char *name;
    HttpFault fault;
    bool retry;
};

// Takes the fault by value and returns it with an underlying error attached. The socket detail
// matters for socket errors, so other kinds leave it at its default.
HttpFault withError(HttpFault fault, UnderlyingErrorKind kind,
                    SocketFailure socket = SocketFailure::Other)
{
    UnderlyingError error;
    error.kind = kind;
    error.socket = socket;
    fault.error = error;
    return fault;
}

HttpFault kindFor(HttpFaultKind kind, QByteArray method,
                  RequestBodyKind body = RequestBodyKind::None)
{
    return HttpFault(kind, requestWith(std::move(method), body));
}

class ShouldRetry : public ::testing::TestWithParam<RetryCase> {};

TEST_P(ShouldRetry, Decides)
{
    EXPECT_EQ(shouldRetryTransientFault(GetParam().fault, 3), GetParam().retry);
}

// A POST is retried where the request cannot have been acted on: connect time-out, refused
// connection, failed TLS handshake. After a reset, a receive time-out or a 503 it is not, since
// the service may have seen it. GET and DELETE are repeated on 503 and 502, but GET not on 500.
// The lower-case "delete" shows that the method is compared without regard to case. Multipart and
// stream bodies rule a retry out even on a connect time-out or connection error.
INSTANTIATE_TEST_SUITE_P(
    Faults, ShouldRetry,
    ::testing::Values(
        RetryCase{"get_503", badResponse(503), true}, RetryCase{"get_500", badResponse(500), false},
        RetryCase{"post_503", badResponse(503, {}, "POST"), false},
        RetryCase{"delete_502", badResponse(502, {}, "delete"), true},
        RetryCase{"post_connect_timeout", kindFor(HttpFaultKind::ConnectTimeout, "POST"), true},
        RetryCase{"post_receive_timeout", kindFor(HttpFaultKind::ReceiveTimeout, "POST"), false},
        RetryCase{"post_refused",
                  withError(kindFor(HttpFaultKind::ConnectionError, "POST"),
                            UnderlyingErrorKind::Socket, SocketFailure::ConnectionRefused),
                  true},
        RetryCase{"post_reset",
                  withError(kindFor(HttpFaultKind::ConnectionError, "POST"),
                            UnderlyingErrorKind::Socket, SocketFailure::RemoteClosed),
                  false},
        RetryCase{
            "post_tls_handshake",
            withError(kindFor(HttpFaultKind::Unknown, "POST"), UnderlyingErrorKind::TlsHandshake),
            true},
        RetryCase{"get_format_error",
                  withError(kindFor(HttpFaultKind::Unknown, "GET"), UnderlyingErrorKind::Format),
                  false},
        RetryCase{"get_multipart",
                  kindFor(HttpFaultKind::ConnectTimeout, "GET", RequestBodyKind::Multipart), false},
        RetryCase{"get_stream_body",
                  kindFor(HttpFaultKind::ConnectionError, "GET", RequestBodyKind::Stream), false},
        RetryCase{"get_cancelled", kindFor(HttpFaultKind::Cancelled, "GET"), false}),
    CaseName{});

TEST(RetryDelays, FullJitterWindowsGrowAndStayInside)
{
    FakeClock clock;
    // The draws are used in call order, and the last one, 0.5, serves both closing expectations.
    FakeRandom random({0.0, 0.999999, 0.999999, 0.999999, 0.5});
    QNetworkAccessManager network;
    // The interceptor needs a client to be built, but just its delay calculation is called here.
    HttpClient client(HttpClientOptions{}, network, clock);
    RetryInterceptor retry(client, 3, 1s, JitterStrategy::exponential, &shouldRetryTransientFault,
                           clock, random);
    // The window starts at the 1 s base and doubles with each attempt: 1000, 2000, 4000 ms. The
    // delay is the draw times the window, rounded, so 0.0 gives 0 and 0.999999 gives the full
    // window.
    EXPECT_EQ(retry.nextDelay(0), 0ms);
    EXPECT_EQ(retry.nextDelay(0), 1000ms);
    EXPECT_EQ(retry.nextDelay(1), 2000ms);
    EXPECT_EQ(retry.nextDelay(2), 4000ms);
    // The fixed strategy ignores the attempt number and keeps the base window: 0.5 of 1000 ms. A
    // negative attempt is treated like the first and gives the same 500 ms.
    EXPECT_EQ(retry.nextDelay(2, JitterStrategy::fixed), 500ms);
    EXPECT_EQ(retry.nextDelay(-4), 500ms);
}

TEST(RetryDelays, TransientBackoffBounds)
{
    // One value is enough for each generator, because it goes on being returned for the later
    // calls.
    FakeRandom low({0.0});
    FakeRandom high({0.999999});
    // The upper bound is 500 ms doubled per attempt and capped at 8000, and the lower bound is
    // half of it. Attempt 2 gives 500 * 4 = 2000, so 1000 to 2000; attempts 4 and 9 both sit at
    // the cap.
    const QList<std::pair<int, std::pair<qint64, qint64>>> expected{
        {0, {250, 500}},   {1, {500, 1000}},  {2, {1000, 2000}},
        {3, {2000, 4000}}, {4, {4000, 8000}}, {9, {4000, 8000}}};
    for (const auto &[attempt, range] : expected) {
        EXPECT_EQ(transientRetryBackoff(attempt, low).count(), range.first) << attempt;
        EXPECT_EQ(transientRetryBackoff(attempt, high).count(), range.second) << attempt;
    }
    // At attempt 64 the expected wait is 0, while attempt 9 still reaches 8000 ms.
    EXPECT_EQ(transientRetryBackoff(64, high).count(), 0);
}

TEST(UploadSettling, RetriesOnlyUploadNotCompletedAtMostFourRuns)
{
    FakeClock clock;
    FakeRandom random({0.0});
    int runs = 0;
    // A coroutine lambda keeps its captures in the lambda object and not in the coroutine frame,
    // so it has to be a named local that outlives the task.
    auto failing = [&]() -> QCoro::Task<Result<int>> {
        ++runs;
        co_return Failure{u"upload_not_completed"_s, nullptr};
    };
    LogCapture capture;
    auto task = retryWhileUploadSettling<int>(failing, u"/message/send"_s, clock, random);
    // Each turn lets one backoff pass; 8 s is the longest the backoff can ask for. The first run
    // and three retries make the four runs expected below, after which the last failure is
    // returned unchanged.
    for (int i = 0; i < 3; ++i)
        clock.advance(8s);
    Result<int> result = runTask(std::move(task));
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(result.error(), u"upload_not_completed"_s);
    // A draw of 0.0 gives the lower bound of attempt 0, which is 250 ms.
    EXPECT_TRUE(capture.contains(
        u"/message/send: upload not registered yet — retrying in 250ms (attempt 1)"_s));

    runs = 0;
    auto other = [&]() -> QCoro::Task<Result<int>> {
        ++runs;
        co_return Failure{u"storage_quota_exceeded"_s, nullptr};
    };
    // The clock is not advanced here, so any wait would keep this task from ending. Another error
    // has to come back after the first run.
    Result<int> once = runTask(retryWhileUploadSettling<int>(other, u"/x"_s, clock, random));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(once.error(), u"storage_quota_exceeded"_s);
}

// --- texts -----------------------------------------------------------------

struct TextCase {
    const char *name;
    int status;
    QJsonValue body;
    QString text;
};

class BadResponseText : public ::testing::TestWithParam<TextCase> {};

TEST_P(BadResponseText, PrefersTheServiceMessage)
{
    AuthRedirectService redirect;
    const HttpFault fault = badResponse(GetParam().status, GetParam().body);
    EXPECT_EQ(ExceptionHandler::handleException(&fault, redirect), GetParam().text);
}

// Builds the body shape in which the handler looks for the service's own message.
QJsonObject message(const QString &text)
{
    return QJsonObject{{u"message"_s, text}};
}

// A service message wins over the default text of its status, except on 401. A blank message, an
// empty object or a body that is plain text falls back to the default. On 422 the trailing count,
// "(and 2 more errors)" or "(and 1 more error)", is removed with the spaces before it. A status
// with no text of its own, such as 502, gets the generic one.
INSTANTIATE_TEST_SUITE_P(
    Statuses, BadResponseText,
    ::testing::Values(
        TextCase{"s400_default", 400, QJsonValue(),
                 u"We couldn't process that request. Please try again."_s},
        TextCase{"s401_ignores_message", 401, message(u"Unauthenticated."_s),
                 u"Session expired. Please login again."_s},
        TextCase{"s403_message", 403, message(u"permission_denied"_s), u"permission_denied"_s},
        TextCase{"s404_blank_message", 404, message(u"   "_s),
                 u"We couldn't find what you're looking for."_s},
        TextCase{"s409_default", 409, QJsonObject(),
                 u"You're already logged in on another device. Please log out there first."_s},
        TextCase{"s422_count_removed", 422, message(u"The name is taken. (and 2 more errors)"_s),
                 u"The name is taken."_s},
        TextCase{"s422_single_error", 422, message(u"Bad date  (and 1 more error)"_s),
                 u"Bad date"_s},
        TextCase{"s429_default", 429, QJsonValue(u"plain text"_s),
                 u"Too many attempts. Please wait a moment and try again."_s},
        TextCase{"s500_default", 500, QJsonValue(),
                 u"Something went wrong on our side. Please try again."_s},
        TextCase{"s418_message", 418, message(u"teapot"_s), u"teapot"_s},
        TextCase{"s502_default", 502, QJsonValue(), u"Something went wrong. Please try again."_s}),
    CaseName{});

TEST(ExceptionHandlerTexts, NonFaultErrorIsGenericAndNotLogged)
{
    // The capture starts before the call, so a line written while handling the null error would be
    // seen.
    LogCapture capture;
    AuthRedirectService redirect;
    EXPECT_EQ(ExceptionHandler::handleException(nullptr, redirect),
              u"Something went wrong. Please try again."_s);
    EXPECT_FALSE(capture.contains(u"ExceptionHandler"_s));
}

TEST(ExceptionHandlerTexts, TheLogNamesTheBodySizeNeverItsText)
{
    LogCapture capture;
    AuthRedirectService redirect;
    const HttpFault fault =
        badResponse(422, QJsonObject{{u"message"_s, u"ann@example.test is taken"_s}});
    EXPECT_EQ(ExceptionHandler::handleException(&fault, redirect), u"ann@example.test is taken"_s);
    EXPECT_TRUE(capture.contains(u"statusCode: 422"_s));
    // The size is that of the compact JSON: 12 characters up to the text, 25 of text and 2 to
    // close make 39. The user's data must reach the returned text but not the log.
    EXPECT_TRUE(capture.contains(u"data: <39 chars>"_s));
    EXPECT_FALSE(capture.contains(u"ann@example.test"_s));
    // A null string is logged as the word null and not as a size of zero.
    EXPECT_EQ(ExceptionHandler::loggableBody(QString()), u"null"_s);
}

} // namespace

} // namespace tavrin::test
