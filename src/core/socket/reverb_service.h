#pragma once

#include "core/async/alive_guard.h"
#include "core/socket/connected_listener.h"
#include "core/socket/reverb_address.h"
#include "core/socket/reverb_channel_subscription.h"
#include "core/socket/socket_handler.h"
#include "core/time/timer_handle.h"
#include "core/types/result.h"

#include <QByteArrayView>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class ChannelAuthorizer;
class Clock;
class RandomSource;
class WebSocketConnection;
struct ReceivedPusherFrame;

namespace socket_detail {
struct Completion;
} // namespace socket_detail

/// The session's one real-time client: a WebSocket speaking the Pusher
/// protocol 7, with a heartbeat, automatic reconnection, reference-counted
/// channel subscriptions renewed after every reconnection, whispers, and the
/// hand-over of events to the handlers features bound. Every failure is logged
/// and absorbed; handlers never see another handler's fault. Timers and jitter
/// run on the injected clock and random source. UI thread only.
class ReverbService final {
public:
    static constexpr std::chrono::milliseconds kOpenLimit{10'000};
    static constexpr std::chrono::milliseconds kHandshakeLimit{10'000};
    static constexpr std::chrono::milliseconds kPingInterval{15'000};
    static constexpr std::chrono::milliseconds kPongLimit{10'000};
    /// How long disconnect() waits for the server to finish the close.
    static constexpr std::chrono::milliseconds kCloseLimit{5'000};
    /// Reconnect delays by attempt; the fifth and later use the last.
    static constexpr std::chrono::milliseconds kReconnectBase[]{
        std::chrono::seconds(2), std::chrono::seconds(4), std::chrono::seconds(8),
        std::chrono::seconds(16), std::chrono::seconds(30)};
    static constexpr double kReconnectJitter = 0.2;

    /// nullopt when the configuration is not loaded (the connection then fails).
    using EndpointSource = std::function<std::optional<ReverbEndpoint>()>;

    /// `auth`, `clock` and `random` must outlive the service. `foreground` says
    /// whether the window is in front (a handshake in the background owes its
    /// connected signal until onUserPresent()).
    ReverbService(ChannelAuthorizer &auth, EndpointSource endpoint,
                  std::function<bool()> foreground, Clock &clock, RandomSource &random);
    ~ReverbService();
    ReverbService(const ReverbService &) = delete;
    ReverbService &operator=(const ReverbService &) = delete;

    // Connection.
    /// Completes on the handshake, or at once when disposed, connected or
    /// already connecting; fails with the cause otherwise, after scheduling a
    /// reconnection.
    [[nodiscard]] QCoro::Task<VoidResult> connect();
    /// Never fails: connects now when idle, otherwise nothing.
    [[nodiscard]] QCoro::Task<> ensureConnected();
    /// Closes the socket without reconnecting; handlers and confirmations go,
    /// subscriber counts and active channels stay.
    [[nodiscard]] QCoro::Task<> disconnect();
    /// Disconnects for good: the service never connects again.
    [[nodiscard]] QCoro::Task<> dispose();
    /// The window came to the front: replays a connected signal owed from a
    /// handshake in the background.
    void onUserPresent();
    /// Called once per handshake (when in front) or per replay.
    [[nodiscard]] ConnectedListener onConnected(std::function<void()> callback);
    /// Called after every handshake, every loss of the connection (a close, an
    /// error, a dead peer) and every failed connection attempt, in the
    /// background too: whoever shows the link's state reads isConnected().
    [[nodiscard]] ConnectedListener onLinkEvent(std::function<void()> callback);
    /// Called each time the service confirms a channel this socket asked
    /// for: whoever waits for one reads isChannelConfirmed().
    [[nodiscard]] ConnectedListener onChannelConfirmed(std::function<void()> callback);

    [[nodiscard]] bool isConnected() const { return m_connected; }
    [[nodiscard]] bool isConnecting() const { return m_connecting; }
    [[nodiscard]] bool isDisposed() const { return m_disposed; }
    [[nodiscard]] std::optional<QString> socketId() const { return m_socketId; }
    [[nodiscard]] qint64 reconnectAttempts() const { return m_reconnectAttempts; }
    [[nodiscard]] bool isReconnectScheduled() const { return m_reconnectTimer.isActive(); }
    /// A ping went out and its pong has not come back yet.
    [[nodiscard]] bool isAwaitingPong() const { return m_pongTimer.isActive(); }
    [[nodiscard]] Clock &clock() const { return m_clock; }

    // Channels.
    /// Counts one more subscriber; the first opens the channel (now when
    /// connected, else on the next handshake).
    [[nodiscard]] QCoro::Task<VoidResult> subscribe(QString channel);
    /// Releases one subscriber; the last closes the channel and drops every
    /// handler bound on it.
    void unsubscribe(const QString &channel);
    /// Binds handlers without subscribing, for a channel another holder subscribes.
    [[nodiscard]] ReverbChannelSubscription bindOnly(const QString &channel, SocketEventMap events);
    /// Binds, then subscribes; on failure unbinds exactly these handlers.
    [[nodiscard]] QCoro::Task<Result<ReverbChannelSubscription>>
    subscribeWithAutoReconnect(QString channel, SocketEventMap events);
    /// Without `handler`, drops every handler of the event.
    void unbind(const QString &channel, const QString &event,
                std::optional<SocketHandler> handler = std::nullopt);
    [[nodiscard]] bool isChannelConfirmed(const QString &channel) const;
    [[nodiscard]] bool isChannelActive(const QString &channel) const;
    [[nodiscard]] int subscriberCount(const QString &channel) const;

    // Whispers.
    /// Sends a "client-" event on a confirmed private or presence channel.
    /// false (never queued) when refused or not written: the caller then takes
    /// its HTTP path.
    [[nodiscard]] bool sendClientEvent(const QString &channel, const QJsonObject &data,
                                       const QString &event);

private:
    friend class ReverbChannelSubscription;

    /// Why no socket could be made (no WebSocket back end).
    [[nodiscard]] std::optional<Failure> createSocket();
    void detachSocket();
    VoidResult failConnect(Failure cause);
    void onMessage(QByteArrayView bytes);
    void handleConnectionEstablished(const std::optional<QString> &socketId);
    void dispatchEvent(const ReceivedPusherFrame &frame);
    void startHeartbeat();
    void armPongTimeout();
    void handlePongTimeout();
    void onError(const QString &error);
    void onDone();
    void scheduleReconnect();
    void emitConnected();
    void emitLinkEvent();
    void bind(const QString &channel, const SocketEventMap &events);
    void resubscribeActiveChannels();
    [[nodiscard]] QCoro::Task<> openChannel(QString channel);
    [[nodiscard]] QCoro::Task<> reopenChannel(QString channel);
    bool send(const QString &text);

    ChannelAuthorizer &m_auth;
    EndpointSource m_endpoint;
    std::function<bool()> m_foreground;
    Clock &m_clock;
    RandomSource &m_random;

    // Made by the WebSocket back end, loaded by the first connect().
    std::unique_ptr<WebSocketConnection> m_socket;
    std::optional<QString> m_socketId;
    TimerHandle m_heartbeatTimer;
    TimerHandle m_pongTimer;
    TimerHandle m_reconnectTimer;
    bool m_connected = false;
    bool m_connecting = false;
    bool m_disconnecting = false;
    // Counts connection attempts and disconnections: an attempt that waited for
    // the first frame goes on only if nothing came between.
    quint64 m_attempt = 0;
    bool m_disposed = false;
    qint64 m_reconnectAttempts = 0;
    std::shared_ptr<socket_detail::Completion> m_openWaiter;
    std::shared_ptr<socket_detail::Completion> m_handshakeWaiter;

    QHash<QString, QHash<QString, QList<SocketHandler>>> m_handlers;
    QHash<QString, int> m_subscriberCounts;
    QStringList m_activeChannels; // insertion order
    QSet<QString> m_confirmedChannels;

    std::shared_ptr<socket_detail::ConnectedListeners> m_connectedListeners;
    std::shared_ptr<socket_detail::ConnectedListeners> m_linkListeners;
    std::shared_ptr<socket_detail::ConnectedListeners> m_confirmListeners;
    bool m_connectedSignalClosed = false;
    bool m_resyncDeferred = false;

    // Context of the socket's connections and of detached tasks: goes first.
    std::unique_ptr<QObject> m_context;
    AliveGuard m_alive;
};

} // namespace tavrin
