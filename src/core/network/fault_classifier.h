#pragma once

#include "core/network/http_fault.h"

#include <QList>
#include <QNetworkReply>
#include <QSslError>
#include <QString>

#include <optional>

namespace tavrin {

/// A transport error as the reply reported it.
struct ReplyErrorInfo {
    QNetworkReply::NetworkError code = QNetworkReply::NoError;
    QString errorString;
    /// The certificate problems reported during the TLS handshake.
    QList<QSslError> sslErrors;
};

/// The fault for a transport error (no HTTP status involved), classified from
/// the error code and the TLS errors alone, never from message texts.
[[nodiscard]] HttpFault classifyReplyError(const ReplyErrorInfo &info, HttpRequestPtr request);

/// The body length an answer declares in Content-Length, when the bytes the
/// reply hands over can be measured against it: not for an answer without a
/// body (HEAD, 1xx, 204, 304), nor a chunked or encoded one (the reply gives
/// the decoded bytes). The headers of the reply must have arrived.
[[nodiscard]] std::optional<qint64> declaredBodyLength(const QNetworkReply &reply,
                                                       const QByteArray &method);

/// The fault of a body that ended before its declared length: the connection
/// closed under it, whether or not the transport noticed. A connection fault,
/// as when the transport reports the close itself.
[[nodiscard]] HttpFault cutBodyFault(HttpRequestPtr request, qint64 received, qint64 declared);

} // namespace tavrin
