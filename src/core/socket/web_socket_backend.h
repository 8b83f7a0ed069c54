#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>
#include <memory>

namespace tavrin {

/// One WebSocket made by the WebSocket back end, on the thread that made it.
/// Deleting it cuts the connection at once without calling its events, also
/// from inside one of them.
class WebSocketConnection {
public:
    /// What the socket reports; an empty function is not called.
    struct Events {
        std::function<void()> connected;
        /// A text frame as its UTF-8 bytes, or a binary frame as it came.
        std::function<void(const QByteArray &)> message;
        std::function<void(const QString &error)> error;
        std::function<void()> disconnected;
    };

    virtual ~WebSocketConnection() = default;
    /// Replaces the events reported from now on.
    virtual void setEvents(Events events) = 0;
    virtual void open(const QUrl &address) = 0;
    [[nodiscard]] virtual bool isConnected() const = 0;
    /// Neither connected nor connecting nor closing.
    [[nodiscard]] virtual bool isUnconnected() const = 0;
    /// False when the frame could not be queued.
    virtual bool sendText(const QString &text) = 0;
    [[nodiscard]] virtual QString errorString() const = 0;
    /// Starts the close handshake; `disconnected` follows.
    virtual void close() = 0;
};

/// Qt WebSockets behind the WebSocket back-end plug-in ("websocket",
/// loadBackendAs<WebSocketBackend>), so that a start maps it only once the
/// real-time client first connects. UI thread.
class WebSocketBackend {
public:
    virtual ~WebSocketBackend() = default;
    /// A new socket, not yet open.
    [[nodiscard]] virtual std::unique_ptr<WebSocketConnection> create() const = 0;
};

/// The WebSocket back end's plug-in name.
inline constexpr auto kWebSocketBackendName = "websocket";

} // namespace tavrin

Q_DECLARE_INTERFACE(tavrin::WebSocketBackend, "tavrin.backend.websocket/1")
