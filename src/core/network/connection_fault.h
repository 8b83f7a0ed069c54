#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

class HttpFault;
struct UnderlyingError;

/// The lower-cased message + " " + the operating-system message (or nothing).
[[nodiscard]] QString normalizedFaultReason(QStringView message, std::optional<QString> osMessage);

/// A connection problem: a time-out, a connection error, or an unknown fault
/// whose underlying error is a socket, non-certificate TLS or broken-header error.
[[nodiscard]] bool isConnectionFault(const HttpFault &fault);

/// A certificate error, or a TLS handshake error caused by the certificate.
[[nodiscard]] bool isTlsCertificateFailure(const HttpFault &fault);

/// A socket error that shows the request never left the device.
[[nodiscard]] bool hasPreSendReason(const UnderlyingError &error);

} // namespace tavrin
