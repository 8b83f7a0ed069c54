#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tavrin {

struct AppConfig;

/// "localhost" (any letter case) or a loopback address (127.0.0.0/8, ::1, and
/// an IPv4 loopback address mapped into IPv6), in the form a URL's host takes.
[[nodiscard]] bool isLoopbackHost(QStringView host);

/// The service addresses of the configuration that would send the API key,
/// the session token or the upload and report credentials in clear: one text
/// per key that breaks the rule, naming the key. DEFAULT_URL,
/// QX_UPLOAD_SERVER_URL and ERROR_REPORT_REMOTE_URL must be https://;
/// WEBSOCKET_URL must not be ws:// (without a scheme it is wss://). http:// and
/// ws:// are allowed to a loopback host (the development service, tests).
/// Optional keys left empty are not checked.
[[nodiscard]] QStringList insecureServiceUrls(const AppConfig &config);

} // namespace tavrin
