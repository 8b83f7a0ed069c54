/*
 * Checks that a body shorter than its declared length ends as a connection fault, for each way the
 * client can deliver an answer. The requests go to a local fake service, either through Qt's own
 * network access or through a lenient one that reports a cut body as complete, so that the
 * client's own length check is what must notice. A last test covers answers whose byte count
 * rightly differs from the declared length.
 */
#include "core/network/http_byte_stream.h"
#include "core/network/http_client.h"
#include "core/network/http_fault.h"
#include "core/time/fake_clock.h"
#include "fake_service/fake_service.h"
#include "fake_service/lenient_transport.h"
#include "support/case_name.h"
#include "support/run_task.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// A bare client (no retries) over the fake service, through the real transport
// or one that, as Qt now and then does under load, takes a cut body for complete.
class BodyLengthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The service has to be running first, because the client and the requests are built from
        // its base address.
        ASSERT_TRUE(service.start());
        ASSERT_TRUE(dir.isValid());
    }

    // The client refers to the transport and the clock, both of which are fixture members here and
    // so outlive it.
    HttpClient client(QNetworkAccessManager &transport)
    {
        return HttpClient(HttpClientOptions{service.baseUrl()}, transport, clock);
    }

    HttpRequestPtr request(const QString &path, ResponseType type, QByteArray method = "GET")
    {
        auto request = std::make_shared<HttpRequest>();
        request->method = std::move(method);
        request->url = QUrl(service.baseUrl().toString() + path);
        request->responseType = type;
        // Set for every type; the File cases check whether anything is left at this path.
        request->destinationPath = destination;
        return request;
    }

    FakeService service;
    FakeClock clock;
    QNetworkAccessManager real;
    LenientTransport lenient;
    QTemporaryDir dir;
    // Initialised from dir, so it has to stay declared after it.
    QString destination = dir.filePath(u"body.bin"_s);
};

struct CutCase {
    const char *name;
    ResponseType type;
    bool lenientTransport;
};

class CutBody
    : public BodyLengthTest
    , public ::testing::WithParamInterface<CutCase> {};

// Headers and 3 of the 10 declared bytes, then the connection is reset.
TEST_P(CutBody, IsAConnectionFaultAndNeverAnAnswer)
{
    // Every request is reset and not just the first, because the transport may resend once by
    // itself after a reset and would otherwise get past the scripted answer.
    service.script("GET", u"/cut"_s,
                   FakeAnswer::resetMidBody(FakeResponse::raw(200, "0123456789"), 3),
                   FakeHttpServer::kAlways);
    HttpClient http =
        client(GetParam().lenientTransport ? static_cast<QNetworkAccessManager &>(lenient) : real);
    Result<HttpResponse> sent = runTask(http.send(request(u"/cut"_s, GetParam().type)));
    // Holds a copy, because the result of reading the stream ends with its block while the checks
    // come after it.
    std::optional<HttpFault> fault;
    // A streamed answer succeeds as soon as its headers are in. The cut can show up just when the
    // body is read.
    if (GetParam().type == ResponseType::Stream) {
        ASSERT_TRUE(sent.isSuccess());
        ASSERT_TRUE(sent.data()->stream);
        Result<QByteArray> body = runTask(sent.data()->stream->readAll());
        ASSERT_TRUE(body.isFailure()) << "a cut stream read as complete";
        fault = *body.failure()->as<HttpFault>();
    } else {
        ASSERT_TRUE(sent.isFailure())
            << "a cut body passed as an answer of " << sent.data()->rawBody.size() << " bytes";
        fault = *sent.failure()->as<HttpFault>();
    }
    EXPECT_EQ(fault->kind, HttpFaultKind::ConnectionError);
    ASSERT_TRUE(fault->error);
    // The cause has to be the same whether the transport reported the cut or the client found it
    // by counting 3 bytes against 10.
    EXPECT_EQ(fault->error->socket, SocketFailure::RemoteClosed);
    if (GetParam().type == ResponseType::File) {
        // A partial download must not be found under the final name, where it could be taken for
        // the whole file.
        EXPECT_FALSE(QFileInfo::exists(destination)) << "half a file left under its name";
    }
}

// In the first four rows the transport hides the cut, so without the client's own check they would
// pass as answers of 3 bytes. In the others the transport reports it.
INSTANTIATE_TEST_SUITE_P(
    Answers, CutBody,
    ::testing::Values(CutCase{"json_taken_as_complete", ResponseType::Json, true},
                      CutCase{"bytes_taken_as_complete", ResponseType::Bytes, true},
                      CutCase{"file_taken_as_complete", ResponseType::File, true},
                      CutCase{"stream_taken_as_complete", ResponseType::Stream, true},
                      CutCase{"json_reported_cut", ResponseType::Json, false},
                      CutCase{"file_reported_cut", ResponseType::File, false},
                      CutCase{"stream_reported_cut", ResponseType::Stream, false}),
    CaseName{});

// Answers whose bytes cannot be measured against Content-Length still complete.
TEST_F(BodyLengthTest, AnswersWithoutAComparableLengthComplete)
{
    // A deflated body that inflates to fewer bytes than it has on the wire.
    QByteArray noise(2000, Qt::Uninitialized);
    // A fixed seed gives the same bytes on each run. Random bytes do not compress, so the deflated
    // body is longer than the 2000 bytes it expands to.
    QRandomGenerator seeded(7);
    for (char &byte : noise)
        byte = static_cast<char>(seeded.bounded(256));
    // qCompress puts a four-byte length before the zlib data. Dropping it leaves the format that
    // the deflate content encoding names.
    FakeResponse deflated =
        FakeResponse::raw(200, qCompress(noise).mid(4), "application/octet-stream");
    deflated.headers.append({QByteArray("Content-Encoding"), QByteArray("deflate")});
    service.script("GET", u"/deflated"_s, deflated);
    // A HEAD answer can announce 10 bytes and carries none, which must not be taken for a cut
    // body.
    service.script("HEAD", u"/head"_s, FakeResponse::raw(200, "0123456789"));

    // The lenient transport leaves the judgement to the client, so a wrong length comparison there
    // would fail these answers.
    HttpClient http = client(lenient);
    Result<HttpResponse> inflated =
        runTask(http.send(request(u"/deflated"_s, ResponseType::Bytes)));
    ASSERT_TRUE(inflated.isSuccess()) << inflated.error().value_or(QString()).toStdString();
    EXPECT_EQ(inflated.data()->rawBody, noise);

    Result<HttpResponse> head =
        runTask(http.send(request(u"/head"_s, ResponseType::Bytes, "HEAD")));
    ASSERT_TRUE(head.isSuccess()) << head.error().value_or(QString()).toStdString();
    EXPECT_TRUE(head.data()->rawBody.isEmpty());
}

} // namespace

} // namespace tavrin::test
