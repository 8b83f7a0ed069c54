/*
 * Sorts faults by their enum kinds and flags, not by message text. isConnectionFault decides by
 * the fault's own kind and looks at the underlying error just for Unknown, asking
 * isTlsCertificateFailure to keep certificate trouble out; hasPreSendReason judges one underlying
 * error alone.
 */
#include "core/network/connection_fault.h"

#include "core/network/http_fault.h"

namespace tavrin {

// Only message is lower-cased; without an operating-system message the result still ends in the
// space: "Timed Out" gives "timed out ".
QString normalizedFaultReason(QStringView message, std::optional<QString> osMessage)
{
    return message.toString().toLower() + u' ' + osMessage.value_or(QString());
}

bool isTlsCertificateFailure(const HttpFault &fault)
{
    if (!fault.error)
        return false;
    switch (fault.error->kind) {
    case UnderlyingErrorKind::Certificate: return true;
    case UnderlyingErrorKind::TlsHandshake: return fault.error->certificateRelated;
    case UnderlyingErrorKind::Socket:
    case UnderlyingErrorKind::HttpProtocol:
    case UnderlyingErrorKind::Format:
    case UnderlyingErrorKind::Other: return false;
    }
    return false;
}

bool isConnectionFault(const HttpFault &fault)
{
    switch (fault.kind) {
    case HttpFaultKind::ConnectTimeout:
    case HttpFaultKind::SendTimeout:
    case HttpFaultKind::ReceiveTimeout:
    case HttpFaultKind::ConnectionError: return true;
    case HttpFaultKind::BadCertificate:
    case HttpFaultKind::BadResponse:
    case HttpFaultKind::Cancelled: return false;
    case HttpFaultKind::Unknown: break;
    }
    if (!fault.error)
        return false;
    switch (fault.error->kind) {
    case UnderlyingErrorKind::Socket: return true;
    case UnderlyingErrorKind::TlsHandshake:
    // A failed handshake counts as a connection fault unless it was marked certificateRelated; the
    // Certificate kind yields false here.
    case UnderlyingErrorKind::Certificate: return !isTlsCertificateFailure(fault);
    case UnderlyingErrorKind::HttpProtocol: return fault.error->closedBeforeHeaders;
    case UnderlyingErrorKind::Format:
    case UnderlyingErrorKind::Other: return false;
    }
    return false;
}

bool hasPreSendReason(const UnderlyingError &error)
{
    if (error.kind != UnderlyingErrorKind::Socket)
        return false;
    switch (error.socket) {
    case SocketFailure::ConnectionRefused:
    case SocketFailure::HostLookupFailed:
    case SocketFailure::NetworkUnreachable:
    case SocketFailure::HostUnreachable:
    case SocketFailure::ProxyUnreachable: return true;
    // A close or a time-out can also come after the request went out, so neither proves that
    // nothing was sent.
    case SocketFailure::RemoteClosed:
    case SocketFailure::TimedOut:
    case SocketFailure::DeviceOffline:
    case SocketFailure::Other: return false;
    }
    return false;
}

} // namespace tavrin
