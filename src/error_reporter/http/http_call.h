#pragma once

#include "core/network/http_fault.h"
#include "core/network/http_request.h"
#include "core/network/http_response.h"
#include "core/time/instant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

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

    [[nodiscard]] HttpCall withResponse(Instant now, HttpPayload payload, int status) const;
    [[nodiscard]] HttpCall withFailure(Instant now, HttpFailure failure) const;
};

/// Builds the recorded payloads from the shared client's values. Only
/// in-memory work, cheap enough for the caller's path: bodies are shared, not
/// copied, and cut to kMaxBodyBytes.
class HttpCallPayloads final {
public:
    HttpCallPayloads() = delete;

    static constexpr qsizetype kMaxBodyBytes = 64 * 1024;
    static constexpr auto kClientLabel = "tavrin_http_client";
    static constexpr auto kFormSummaryType = "application/x-form-data+meta";

    /// `withBody` false: a request whose bodies carry a credential.
    [[nodiscard]] static HttpPayload request(const HttpRequest &request, bool withBody);
    [[nodiscard]] static HttpPayload response(const HttpResponse &response, bool withBody);
    /// Values of one name that arrived joined ("a\nb" for Set-Cookie) become separate values.
    [[nodiscard]] static HttpHeaderList
    normaliseHeaders(const QList<QPair<QByteArray, QByteArray>> &headers);
    /// The fault's message, or its kind's name when it has none.
    [[nodiscard]] static HttpFailure failure(const HttpFault &fault);
};

} // namespace tavrin
