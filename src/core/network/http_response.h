#pragma once

#include "core/network/http_request.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>

#include <memory>
#include <optional>

namespace tavrin {

class HttpByteStream;

/// A received answer: its status, headers and body in the request's response type.
struct HttpResponse {
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    /// The decoded body (ResponseType::Json, and best-effort for faults:
    /// a body that is not JSON is kept here as a string).
    QJsonValue data;
    /// The raw body (not for streams and files).
    QByteArray rawBody;
    /// The open body (ResponseType::Stream).
    std::shared_ptr<HttpByteStream> stream;
    HttpRequestPtr request;

    [[nodiscard]] std::optional<QByteArray> header(const QByteArray &name) const;
};

} // namespace tavrin
