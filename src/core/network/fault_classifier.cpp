/*
 * Translates what a QNetworkReply reports into the program's own HttpFault. classifyReplyError
 * maps Qt's error code to a fault kind and an underlying error, which the connection and
 * certificate checks read later. declaredBodyLength and cutBodyFault serve bodies that end too
 * early: the first gives the length to expect, the second sends a remote-close error through
 * classifyReplyError, so both ways of noticing the loss end in the same kind of fault.
 */
#include "core/network/fault_classifier.h"

#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

UnderlyingError socketError(SocketFailure failure, const QString &message)
{
    UnderlyingError error;
    error.kind = UnderlyingErrorKind::Socket;
    error.socket = failure;
    error.message = message;
    return error;
}

} // namespace

HttpFault classifyReplyError(const ReplyErrorInfo &info, HttpRequestPtr request)
{
    // Starts as Unknown; the connection lambda and the cancel case change the kind, while TLS,
    // protocol and the remaining errors keep it and are told apart by fault.error.
    HttpFault fault(HttpFaultKind::Unknown, std::move(request), info.errorString);
    const auto connection = [&](SocketFailure failure) {
        fault.kind = HttpFaultKind::ConnectionError;
        fault.error = socketError(failure, info.errorString);
    };
    switch (info.code) {
    case QNetworkReply::ConnectionRefusedError: connection(SocketFailure::ConnectionRefused); break;
    case QNetworkReply::HostNotFoundError: connection(SocketFailure::HostLookupFailed); break;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        connection(SocketFailure::NetworkUnreachable);
        break;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError: connection(SocketFailure::ProxyUnreachable); break;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError: connection(SocketFailure::RemoteClosed); break;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError: connection(SocketFailure::TimedOut); break;
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::UnknownProxyError:
    case QNetworkReply::ProxyAuthenticationRequiredError: connection(SocketFailure::Other); break;
    case QNetworkReply::SslHandshakeFailedError: {
        UnderlyingError error;
        if (!info.sslErrors.isEmpty()) {
            // The handshake failed on certificate validation.
            error.kind = UnderlyingErrorKind::Certificate;
            error.certificateRelated = true;
        } else {
            error.kind = UnderlyingErrorKind::TlsHandshake;
        }
        error.message = info.errorString;
        fault.error = error;
        break;
    }
    case QNetworkReply::OperationCanceledError: fault.kind = HttpFaultKind::Cancelled; break;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure: {
        UnderlyingError error;
        error.kind = UnderlyingErrorKind::HttpProtocol;
        error.message = info.errorString;
        fault.error = error;
        break;
    }
    // Mostly codes Qt derives from HTTP statuses or redirects. Listing them instead of using a
    // default lets a compiler warn when an enumerator has no case. The Other kind keeps them from
    // counting as connection faults.
    case QNetworkReply::NoError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError: {
        UnderlyingError error;
        error.kind = UnderlyingErrorKind::Other;
        error.message = info.errorString;
        fault.error = error;
        break;
    }
    }
    return fault;
}

std::optional<qint64> declaredBodyLength(const QNetworkReply &reply, const QByteArray &method)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A HEAD or 304 answer may state the length of a body it does not send; measured against that,
    // the empty body would look cut off.
    if (method == "HEAD" || (status >= 100 && status < 200) || status == 204 || status == 304)
        return std::nullopt;
    // Chunked framing overrides any length, and a decoded body has its own.
    if (reply.hasRawHeader("Transfer-Encoding"))
        return std::nullopt;
    // For a compressed answer Content-Length counts the compressed bytes: 300 declared may unpack
    // to 1000, so the two cannot be compared. "identity" means unencoded.
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return std::nullopt;
    if (!reply.hasRawHeader("Content-Length"))
        return std::nullopt;
    bool ok = false;
    const qint64 length = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    // A length that is no number, is negative or overflows qint64 counts as not declared.
    if (!ok || length < 0)
        return std::nullopt;
    return length;
}

HttpFault cutBodyFault(HttpRequestPtr request, qint64 received, qint64 declared)
{
    // This code leads to ConnectionError with SocketFailure::RemoteClosed, which isConnectionFault
    // accepts and hasPreSendReason does not.
    return classifyReplyError(
        {QNetworkReply::RemoteHostClosedError,
         u"The connection closed after %1 of the %2 bytes of the answer"_s.arg(received).arg(
             declared),
         {}},
        std::move(request));
}

} // namespace tavrin
