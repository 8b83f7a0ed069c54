#pragma once

#include <QString>
#include <QUrl>

namespace tavrin {

/// Where the real-time server is: the WEBSOCKET_URL and REVERB_APP_KEY settings.
struct ReverbEndpoint {
    QString websocketUrl;
    QString appKey;

    bool operator==(const ReverbEndpoint &) const = default;
};

/// The socket address: the setting's scheme ("ws" or "wss"; "wss" for any
/// other or none), host and port (the scheme's default when none), then
/// "/app/" + the key and the protocol query. The setting's path is not used.
[[nodiscard]] QUrl reverbAddress(const ReverbEndpoint &endpoint);

} // namespace tavrin
