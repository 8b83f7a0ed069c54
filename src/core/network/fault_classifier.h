#pragma once

#include "core/network/http_fault.h"

#include <QList>
#include <QNetworkReply>
#include <QSslError>
#include <QString>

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

} // namespace tavrin
