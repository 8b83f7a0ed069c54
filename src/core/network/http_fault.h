#pragma once

#include "core/network/http_request.h"
#include "core/network/http_response.h"
#include "core/types/failure.h"

#include <QString>

#include <optional>

namespace tavrin {

/// The kinds of failed request, in their fixed order.
enum class HttpFaultKind : quint8 {
    ConnectTimeout,
    SendTimeout,
    ReceiveTimeout,
    BadCertificate,
    BadResponse,
    Cancelled,
    ConnectionError,
    Unknown,
};

/// What the underlying error was, classified from the transport's error codes.
enum class UnderlyingErrorKind : quint8 {
    Socket,
    TlsHandshake,
    Certificate,
    HttpProtocol,
    Format,
    Other,
};

/// Why a socket failed. The first five show that the request never left the device.
enum class SocketFailure : quint8 {
    ConnectionRefused,
    HostLookupFailed,
    NetworkUnreachable,
    HostUnreachable,
    ProxyUnreachable,
    RemoteClosed,
    TimedOut,
    DeviceOffline,
    Other,
};

struct UnderlyingError {
    UnderlyingErrorKind kind = UnderlyingErrorKind::Other;
    QString message;
    std::optional<QString> osMessage;
    SocketFailure socket = SocketFailure::Other; ///< for Socket
    bool certificateRelated = false;             ///< for TlsHandshake
    bool closedBeforeHeaders = false;            ///< for HttpProtocol
};

/// A request that failed, as every interceptor and caller sees it; also the
/// cause object of the Failure a request returns.
class HttpFault final : public FailureCause {
public:
    HttpFault(HttpFaultKind kind, HttpRequestPtr request, QString message = {});
    ~HttpFault() override;

    HttpFaultKind kind;
    HttpRequestPtr request;
    std::optional<HttpResponse> response;
    std::optional<UnderlyingError> error;
    QString message;

    [[nodiscard]] std::optional<int> statusCode() const;
};

/// The kind's name, for logs ("connectionTimeout", "badResponse"...).
[[nodiscard]] QString faultKindName(HttpFaultKind kind);

} // namespace tavrin
