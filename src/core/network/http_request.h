#pragma once

#include "core/async/cancel_token.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// How a response body is handed back.
enum class ResponseType : quint8 {
    Json,   ///< decoded from JSON (an empty body is null)
    Bytes,  ///< the whole body as bytes
    Stream, ///< an open HttpByteStream, handed back once the headers arrived
    File,   ///< written to HttpRequest::destinationPath while it arrives
};

enum class RequestBodyKind : quint8 { None, Json, Multipart, Stream };

/// One part of a multipart form: a plain field, or a file read from disk.
struct MultipartField {
    QByteArray name;
    QByteArray value;                ///< for a plain field
    std::optional<QString> filePath; ///< set: the part is this file's content
    QString fileName;                ///< the file name the part announces
    /// The file part's content type; none: "application/octet-stream".
    std::optional<QByteArray> contentType;

    /// A plain form field.
    [[nodiscard]] static MultipartField text(QByteArray name, QByteArray value)
    {
        MultipartField field;
        field.name = std::move(name);
        field.value = std::move(value);
        return field;
    }
};

/// One request as it travels through the interceptor chain. Shared, so that a
/// replay sends the very same request (its extra values included) again.
struct HttpRequest {
    QByteArray method = "GET";
    /// A path relative to the client's base URL, or a full URL.
    QString path;
    /// The full URL, resolved by the client before the chain runs.
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    RequestBodyKind bodyKind = RequestBodyKind::None;
    QByteArray body;                 ///< the JSON text for RequestBodyKind::Json
    QList<MultipartField> multipart; ///< for RequestBodyKind::Multipart
    ResponseType responseType = ResponseType::Json;
    QString destinationPath; ///< for ResponseType::File
    /// Replaces the client's receive time-out for this request.
    std::optional<std::chrono::milliseconds> receiveTimeout;
    /// A 416 answer is handed back as a response instead of a fault.
    bool acceptRangeNotSatisfiable = false;
    /// Told (bytes sent, bytes total) while the body goes out; UI thread.
    std::function<void(qint64, qint64)> onSendProgress;
    /// Per-request values read by interceptors (the retry attempt...).
    QVariantMap extra;
    CancelToken cancel;
    /// Set by the token step when this request carries the session token to the
    /// service's own origin; only such a request's 401 means the session expired.
    bool carriesSessionToken = false;
    /// The digest of the session token it carried (empty when none): its 401
    /// ends only the session of that token, not one signed in since.
    QByteArray sessionTokenDigest;
    /// Set by the token step when this request carries the service's own
    /// headers (the API key, the device id), signed in or not: such a request
    /// follows redirects only within its origin.
    bool carriesServiceHeaders = false;
    /// Set by callers whose request or answer holds a credential (a password,
    /// a provider key, a one-time code, a session token): the call recorder
    /// keeps no body of either direction for it.
    bool carriesCredentials = false;

    /// Replaces every header of that name (case-insensitive).
    void setHeader(const QByteArray &name, QByteArray value);
    void removeHeader(const QByteArray &name);
    [[nodiscard]] std::optional<QByteArray> header(const QByteArray &name) const;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

/// A one-way digest of a session token, to tell tokens apart without keeping one.
[[nodiscard]] QByteArray sessionTokenDigest(const QString &token);

/// The first value of a header (any letter case), or nullopt.
[[nodiscard]] std::optional<QByteArray>
findHttpHeader(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name);

} // namespace tavrin
