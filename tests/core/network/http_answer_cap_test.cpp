/*
 * Checks that the client stops reading an answer once it exceeds the limit for its kind, and that
 * answers within the limit arrive whole. The fake service offers an oversized body either with a
 * declared length or in chunks and then leaves it unfinished, so a client that waited for the end
 * would hang. The second table sets the boundary from the other side with complete bodies.
 */
#include "core/network/http_test_fixture.h"

#include "core/network/http_client.h"
#include "core/network/http_fault.h"
#include "fake_service/fake_gate.h"
#include "support/case_name.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// How the fake delivers an answer larger than the client holds. Each case
// would hold the client for ever without the cap: the rest of the body never
// comes (a held gate, a stream that never ends) and the fake clock stands still.
enum class Delivery : quint8 {
    DeclaredThenStalled, ///< Content-Length given, a first piece, then nothing
    ChunkedWithoutEnd,   ///< chunked, more than the cap, never finished
};

struct CapCase {
    const char *name;
    ResponseType type;
    // The status matters beside the type: an error answer is held to the small limit even when the
    // request was for a file.
    int status;
    qint64 size;
    Delivery delivery;
};

// Returns valid JSON of exactly the given size, so a case can sit on the limit to the byte. The
// size must be at least 11.
QByteArray jsonOfSize(qint64 size)
{
    // {"data":"xx...x"}: 11 bytes of frame around the filler.
    return "{\"data\":\"" + QByteArray(size - 11, 'x') + "\"}";
}

class AnswerCap
    : public HttpFixture
    , public ::testing::WithParamInterface<CapCase> {
protected:
    Result<HttpResponse> fetch(ResponseType type)
    {
        auto request = std::make_shared<HttpRequest>();
        request->path = u"/big"_s;
        request->responseType = type;
        return runTask(api->client().send(std::move(request)));
    }

    // The test releases neither the gate nor the stream, so the rest of the body cannot arrive
    // while the client is reading.
    FakeGate gate;
    FakeStream stream;
};

TEST_P(AnswerCap, IsRefusedWhileItArrivesWithoutWaitingForTheRest)
{
    const CapCase &row = GetParam();
    const QByteArray body = jsonOfSize(row.size);
    if (row.delivery == Delivery::DeclaredThenStalled) {
        // The full length is announced but 1024 bytes are sent, so the refusal has to come from
        // the declared length.
        FakeResponse response = FakeResponse::raw(row.status, body, "application/json");
        service.script("GET", u"/big"_s, FakeAnswer::stallMidBody(&gate, response, 1024));
    } else {
        // Queues the body in pieces of 256 KiB, 36 of them for 9 MiB, and leaves the stream open.
        // With no length announced, the client has to count what arrives.
        for (qint64 at = 0; at < body.size(); at += 256 * 1024)
            stream.write(body.mid(at, 256 * 1024));
        service.script("GET", u"/big"_s,
                       FakeResponse::streamed(&stream, "application/json", row.status));
    }

    const Result<HttpResponse> answer = fetch(row.type);

    ASSERT_TRUE(answer.isFailure());
    const HttpFault *fault = answer.failure()->as<HttpFault>();
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, HttpFaultKind::Unknown);
    ASSERT_TRUE(fault->error);
    // The same fault shape as unreadable JSON, which the retry rules do not repeat even for a GET.
    EXPECT_EQ(fault->error->kind, UnderlyingErrorKind::Format);
    // Both still being open shows that the call ended before the body did.
    EXPECT_FALSE(gate.isReleased());
    EXPECT_FALSE(stream.isFinished());
}

// 9 MiB is 1 MiB more than the largest JSON answer accepted below. The last row asks for a file
// but is answered with 500, so its body is limited as an error body.
INSTANTIATE_TEST_SUITE_P(OverTheCap, AnswerCap,
                         ::testing::Values(CapCase{"json_declared_64_mib", ResponseType::Json, 200,
                                                   64 * kMiB, Delivery::DeclaredThenStalled},
                                           CapCase{"json_chunked_9_mib", ResponseType::Json, 200,
                                                   9 * kMiB, Delivery::ChunkedWithoutEnd},
                                           CapCase{"error_body_declared_9_mib", ResponseType::Json,
                                                   422, 9 * kMiB, Delivery::DeclaredThenStalled},
                                           CapCase{"error_body_of_a_file_download_chunked_9_mib",
                                                   ResponseType::File, 500, 9 * kMiB,
                                                   Delivery::ChunkedWithoutEnd}),
                         CaseName{});

struct WithinCase {
    const char *name;
    ResponseType type;
    qint64 size;
};

class AnswerWithinCap
    : public HttpFixture
    , public ::testing::WithParamInterface<WithinCase> {};

// The cap is per kind: a whole body may be far larger than a JSON answer.
TEST_P(AnswerWithinCap, ArrivesWhole)
{
    const QByteArray body = jsonOfSize(GetParam().size);
    service.script("GET", u"/big"_s, FakeResponse::raw(200, body, "application/json"));
    auto request = std::make_shared<HttpRequest>();
    request->path = u"/big"_s;
    request->responseType = GetParam().type;
    const Result<HttpResponse> answer = runTask(api->client().send(std::move(request)));
    ASSERT_TRUE(answer.isSuccess()) << answer.error().value_or(QString()).toStdString();
    // The parsed text is the body less its 11 bytes of frame: for 8 MiB, 8388608 - 11 = 8388597
    // characters. The other kind is measured on the raw bytes.
    if (GetParam().type == ResponseType::Json)
        EXPECT_EQ(answer.data()->data.toObject().value(u"data"_s).toString().size(),
                  GetParam().size - 11);
    else
        EXPECT_EQ(answer.data()->rawBody.size(), GetParam().size);
}

// Exactly 8 MiB passes, so the JSON limit is inclusive, and 12 MiB of plain bytes passes although
// 9 MiB of JSON is refused.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AnswerWithinCap,
    ::testing::Values(WithinCase{"json_of_exactly_8_mib", ResponseType::Json, 8 * kMiB},
                      WithinCase{"bytes_of_12_mib", ResponseType::Bytes, 12 * kMiB}),
    CaseName{});

} // namespace

} // namespace tavrin::test
