/*
 * Builds the values that describe an answer and how it is to be delivered; nothing is sent from
 * here. Plain bodies all go through raw(), while streams and files only leave a source in the
 * response for the server to read when it sends. The fault and stall factories wrap a response and
 * set the marks that the server acts on during delivery.
 */
#include "fake_service/fake_answer.h"

#include "fake_service/fake_gate.h"
#include "fake_service/fake_stream.h"
#include "fake_service/wire_format.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrin::test {

FakeResponse FakeResponse::json(const QJsonValue &body, int status)
{
    return raw(status, compactJson(body), "application/json");
}

FakeResponse FakeResponse::message(int status, const QString &message)
{
    return json(QJsonObject{{QStringLiteral("message"), message}}, status);
}

FakeResponse FakeResponse::raw(int status, QByteArray body, QByteArray contentType)
{
    FakeResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers.emplaceBack("Content-Type", std::move(contentType));
    return response;
}

FakeResponse FakeResponse::malformedJson(int status)
{
    // The text stops in the middle of an object, so a parser fails at its end although status and
    // content type look right.
    return raw(status, R"({"data": [{"id": 1,)", "application/json");
}

FakeResponse FakeResponse::uploadNotCompleted()
{
    return message(422, QStringLiteral("upload_not_completed"));
}

FakeResponse FakeResponse::unauthorized()
{
    return message(401, QStringLiteral("Unauthenticated."));
}

FakeResponse FakeResponse::notFound()
{
    return message(404, QStringLiteral("not_found"));
}

FakeResponse FakeResponse::sse(FakeStream *stream, int status)
{
    // withHeader() returns a reference to the temporary response; returning by value copies it
    // before the temporary ends.
    return streamed(stream, "text/event-stream", status).withHeader("Cache-Control", "no-cache");
}

FakeResponse FakeResponse::streamed(FakeStream *stream, QByteArray contentType, int status)
{
    FakeResponse response;
    response.status = status;
    // The body stays empty, and the stream is only referred to, not owned.
    response.stream = stream;
    response.headers.emplaceBack("Content-Type", std::move(contentType));
    return response;
}

FakeResponse FakeResponse::download(FakeFile file)
{
    FakeResponse response;
    // The content type is copied before the file is moved away on the next line. The status stays
    // 200 here; the server changes it when it resolves a range.
    response.headers.emplaceBack("Content-Type", file.contentType);
    response.file = std::move(file);
    return response;
}

FakeResponse &FakeResponse::withHeader(QByteArray name, QByteArray value)
{
    // Adds and never replaces, so a name given twice is sent twice.
    headers.emplaceBack(std::move(name), std::move(value));
    return *this;
}

FakeAnswer FakeAnswer::reset()
{
    FakeAnswer answer;
    answer.fault = Fault::Reset;
    return answer;
}

FakeAnswer FakeAnswer::closeWithoutAnswer()
{
    FakeAnswer answer;
    answer.fault = Fault::CloseWithoutAnswer;
    return answer;
}

FakeAnswer FakeAnswer::resetMidBody(FakeResponse response, qsizetype afterBytes)
{
    FakeAnswer answer(std::move(response));
    answer.fault = Fault::ResetMidBody;
    // Counts body bytes only. With a split of 4 on a 10-byte body the client gets the head and 4
    // bytes before the reset.
    answer.bodySplit = afterBytes;
    return answer;
}

FakeAnswer FakeAnswer::stallBeforeHeaders(FakeGate *gate, FakeResponse response)
{
    FakeAnswer answer(std::move(response));
    // Without a fault set, the response goes out complete once the gate opens.
    answer.headersGate = gate;
    return answer;
}

FakeAnswer FakeAnswer::stallMidBody(FakeGate *gate, FakeResponse response, qsizetype afterBytes)
{
    FakeAnswer answer(std::move(response));
    answer.bodySplit = afterBytes;
    // The fault stays None, so the rest of the body follows after the release; resetMidBody() uses
    // the same split but cuts there.
    answer.bodyGate = gate;
    return answer;
}

FakeAnswer &FakeAnswer::delayed(std::chrono::milliseconds by)
{
    // The pause runs before the headers gate is looked at, so the two can be combined.
    delay = by;
    return *this;
}

} // namespace tavrin::test
