#pragma once

#include "core/network/http_fault.h"
#include "core/network/http_request.h"
#include "core/network/http_response.h"
#include "core/time/instant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <vector>

namespace tavrin {

/// How the stored bytes of a body were made ("utf8", "binary").
/// Sha256: the stored bytes are the hex SHA-256 of the whole body, which is
/// not kept (answers that are not text).
enum class HttpBodyEncoding : quint8 { Utf8, Binary, Sha256 };
[[nodiscard]] QString encodingName(HttpBodyEncoding encoding);

/// What a body holds, for its redaction before it is stored.
enum class HttpBodyShape : quint8 { Json, Form, Text, Binary, Summary };

/// One header and its values, in the order received.
struct HttpHeaderEntry {
    QString name;
    QStringList values;
    bool operator==(const HttpHeaderEntry &) const = default;
};
using HttpHeaderList = std::vector<HttpHeaderEntry>;

struct HttpBody {
    std::optional<QString> contentType;
    HttpBodyEncoding encoding = HttpBodyEncoding::Utf8;
    HttpBodyShape shape = HttpBodyShape::Text;
    /// Set when `bytes` hold only the start of the body.
    bool truncated = false;
    QByteArray bytes;
};

struct HttpPayload {
    std::optional<QString> contentType;
    /// The whole body's length in bytes (0 without a body), also when the
    /// recorded bytes were cut or not kept.
    qint64 size = 0;
    /// As the client holds them (shared, not copied); names and values are
    /// split, normalised and redacted where they are stored.
    QList<QPair<QByteArray, QByteArray>> rawHeaders;
    std::optional<HttpBody> body;
};

struct HttpFailure {
    QString reason;
    std::optional<QString> stackTrace;
};

/// One call at one stage, as the recorder stores it. A value.
struct HttpCall {
    QString id;
    QString client;
    QString method;
    QUrl url;
    bool secure = false;
    Instant sentAt;
    std::optional<Instant> receivedAt;
    std::optional<qint64> durationMs;
    std::optional<int> statusCode;
    bool loading = true;
    std::optional<HttpPayload> request;
    std::optional<HttpPayload> response;
    std::optional<HttpFailure> error;
};

/// What the recorder keeps of a call on the caller's path: the client's own
/// values, shared and not copied, with nothing built, normalised or redacted
/// yet (that is the database worker's part). A value.
struct HttpCallCapture {
    QUuid id;
    Instant sentAt;
    QByteArray method;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> requestHeaders;
    RequestBodyKind requestBodyKind = RequestBodyKind::None;
    QByteArray requestBody;
    QList<MultipartField> multipart;
    ResponseType responseType = ResponseType::Json;
    /// Marked by the caller; the paths of credential requests are checked on the worker.
    bool markedCredentials = false;

    /// Set once the call ended.
    std::optional<Instant> receivedAt;
    std::optional<int> statusCode;
    bool answered = false;
    QList<QPair<QByteArray, QByteArray>> responseHeaders;
    QByteArray responseBody;
    std::optional<HttpFailure> failure;

    [[nodiscard]] static HttpCallCapture of(const HttpRequest &request, QUuid id, Instant sentAt);
    /// Ended with an answer (a fault may carry one too).
    void answer(Instant now, const HttpResponse &response);
    void fail(Instant now, HttpFailure reason);
    [[nodiscard]] bool hasEnded() const { return receivedAt.has_value(); }
};

/// Builds the recorded payloads from the values the recorder kept: runs on
/// the database worker. Bodies are shared, not copied, and cut where stored.
class HttpCallPayloads final {
public:
    HttpCallPayloads() = delete;

    static constexpr qsizetype kMaxBodyBytes = 64 * 1024;
    static constexpr auto kClientLabel = "tavrin_http_client";
    static constexpr auto kFormSummaryType = "application/x-form-data+meta";

    /// The call as it is stored and shown: its request and, once it ended,
    /// its answer or failure. Nothing is redacted here.
    [[nodiscard]] static HttpCall build(const HttpCallCapture &capture);
    /// `withBody` false: a request whose bodies carry a credential.
    [[nodiscard]] static HttpPayload request(const HttpCallCapture &capture, bool withBody);
    [[nodiscard]] static HttpPayload response(const HttpCallCapture &capture, bool withBody);
    /// Values of one name that arrived joined ("a\nb" for Set-Cookie) become separate values.
    [[nodiscard]] static HttpHeaderList
    normaliseHeaders(const QList<QPair<QByteArray, QByteArray>> &headers);
    /// The fault's message, or its kind's name when it has none.
    [[nodiscard]] static HttpFailure failure(const HttpFault &fault);
};

} // namespace tavrin
