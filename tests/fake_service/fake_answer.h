#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

namespace tavrin::test {

class FakeGate;
class FakeStream;

/// A body served with byte-range support: "Range: bytes=a-b", "a-", "-n",
/// "If-Range" (entity tag or date; a mismatch sends the whole body with 200),
/// 416 with "Content-Range: bytes */size" when no range is satisfiable.
struct FakeFile {
    QByteArray content;
    QByteArray contentType = "application/octet-stream";
    std::optional<QByteArray> etag;        ///< sent as "ETag" (give it with its quotes)
    std::optional<QDateTime> lastModified; ///< sent as "Last-Modified"
};

/// What the server answers. The factories cover the answers tests need most.
struct FakeResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>>
        headers; ///< extra headers; Content-Length is added by the server
    QByteArray body;
    QPointer<FakeStream> stream;  ///< set: the body comes from this stream, chunked
    std::optional<FakeFile> file; ///< set: the body is this file, with range support

    static FakeResponse json(const QJsonValue &body, int status = 200);
    /// {"message": message} with the given status.
    static FakeResponse message(int status, const QString &message);
    static FakeResponse raw(int status, QByteArray body, QByteArray contentType = "text/plain");
    /// A body that claims to be JSON and is not.
    static FakeResponse malformedJson(int status = 200);
    /// 422 {"message": "upload_not_completed"}: the service has not registered an upload yet.
    static FakeResponse uploadNotCompleted();
    /// 401 {"message": "Unauthenticated."}
    static FakeResponse unauthorized();
    /// 404 {"message": "not_found"}
    static FakeResponse notFound();
    /// "text/event-stream" read from the stream.
    static FakeResponse sse(FakeStream *stream, int status = 200);
    static FakeResponse streamed(FakeStream *stream, QByteArray contentType, int status = 200);
    static FakeResponse download(FakeFile file);

    FakeResponse &withHeader(QByteArray name, QByteArray value);
};

/// A response plus the way it is delivered. A handler may return a plain
/// FakeResponse; the faults are mostly used through FakeHttpServer::script.
struct FakeAnswer {
    enum class Fault : quint8 {
        None,
        /// The connection is reset (RST) without a byte of answer.
        Reset,
        /// Headers and the first bodySplit bytes are sent, then the connection is reset.
        ResetMidBody,
        /// The connection is closed cleanly without an answer.
        CloseWithoutAnswer,
    };

    FakeResponse response;
    Fault fault = Fault::None;
    /// Holds the answer before the status line until released (a stall before headers).
    QPointer<FakeGate> headersGate;
    /// Where the body is cut for a stall or a mid-body reset.
    std::optional<qsizetype> bodySplit;
    /// Holds the rest of the body after bodySplit bytes until released (a stall mid-body).
    QPointer<FakeGate> bodyGate;
    /// Real-time pause before the status line (for manual runs of the dev service; tests use
    /// gates).
    std::optional<std::chrono::milliseconds> delay;

    FakeAnswer() = default;
    /// Implicit on purpose: a handler returns a plain response as its answer.
    FakeAnswer(FakeResponse r)
        : response(std::move(r))
    {
    }

    static FakeAnswer reset();
    static FakeAnswer closeWithoutAnswer();
    static FakeAnswer resetMidBody(FakeResponse response, qsizetype afterBytes);
    static FakeAnswer stallBeforeHeaders(FakeGate *gate,
                                         FakeResponse response = FakeResponse::json(QJsonObject()));
    static FakeAnswer stallMidBody(FakeGate *gate, FakeResponse response, qsizetype afterBytes);

    FakeAnswer &delayed(std::chrono::milliseconds by);
};

} // namespace tavrin::test
