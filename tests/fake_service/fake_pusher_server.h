#pragma once

#include "fake_service/port_hold.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWebSocket;
class QWebSocketServer;

namespace tavrin::test {

/// A "client-" event as a subscribed client sent it.
struct FakeClientEvent {
    QString socketId;
    QString channel;
    QString event;
    QJsonValue data;               ///< as sent (an object for this program's whispers)
    std::optional<QString> userId; ///< the sender's presence user id, on presence channels
};

/// A member of a presence channel, from the channel data its subscription carried.
struct FakePresenceMember {
    QString userId;
    QJsonValue userInfo;
};

/// One frame a client sent, in arrival order.
struct FakeSocketFrame {
    QString socketId;
    QJsonObject frame; ///< empty when the text was not a JSON object
    QString text;      ///< the text as received
};

/// A real-time server speaking the Pusher protocol, version 7, under
/// "/app/<app key>". Private and presence subscriptions must carry
/// "<key>:<hex HMAC-SHA256(secret, socket_id:channel[:channel_data])>".
/// Client events ("client-" names) are accepted only on private and presence
/// channels the sender has joined and reach the channel's other sockets, never
/// the sender. Server events are pushed by the test with trigger().
class FakePusherServer final : public QObject {
    Q_OBJECT
public:
    /// Answers a whispered check ("client-…-check"): a value is sent back to the
    /// sender as an event of the same name on the same channel; std::nullopt sends nothing.
    using CheckResponder = std::function<std::optional<QJsonValue>(const FakeClientEvent &event)>;

    FakePusherServer(QString appKey, QString appSecret, QObject *parent = nullptr);
    ~FakePusherServer() override;

    /// Listens on 127.0.0.1; port 0 picks a free one. A later listen() without a
    /// port reuses the port of the first.
    bool listen(quint16 port = 0);
    void close();
    bool isListening() const;
    quint16 port() const { return m_port; }
    /// "ws://127.0.0.1:<port>"
    QUrl url() const;

    QString appKey() const { return m_appKey; }
    QString appSecret() const { return m_appSecret; }
    void setAppSecret(QString secret) { m_appSecret = std::move(secret); }
    /// "activity_timeout" announced in the handshake, in seconds.
    void setActivityTimeout(int seconds) { m_activityTimeout = seconds; }

    /// The auth text a subscription must carry: "<key>:<hex signature>".
    QString sign(const QString &socketId, const QString &channel,
                 const QString &channelData = {}) const;

    /// Sends a server event to every socket joined to the channel; `data` goes
    /// out as JSON text, as the service sends it (a string value goes out as is).
    void trigger(const QString &channel, const QString &event, const QJsonValue &data);
    /// Sends a server event to one socket, joined or not.
    void triggerTo(const QString &socketId, const QString &channel, const QString &event,
                   const QJsonValue &data);
    /// Sends text as it is to one socket (empty id: every socket): malformed frames and the like.
    void sendRaw(const QString &socketId, const QString &text);
    /// Sends bytes as one binary frame to one socket (empty id: every socket).
    void sendBinary(const QString &socketId, const QByteArray &bytes);
    /// Sends "pusher:ping" to one socket (empty id: every socket).
    void ping(const QString &socketId = {});

    void setCheckResponder(CheckResponder responder) { m_checkResponder = std::move(responder); }
    /// The responder set last (to chain another feature's answers before it).
    [[nodiscard]] CheckResponder checkResponder() const { return m_checkResponder; }

    QStringList socketIds() const;
    int connectionCount() const;
    /// The path and query each socket connected with, by socket id.
    QString requestPath(const QString &socketId) const;
    bool isSubscribed(const QString &socketId, const QString &channel) const;
    QStringList subscriptions(const QString &socketId) const;
    QStringList channelSockets(const QString &channel) const;
    QList<FakePresenceMember> presenceMembers(const QString &channel) const;

    QList<FakeClientEvent> clientEvents() const { return m_clientEvents; }
    QList<FakeSocketFrame> receivedFrames() const { return m_frames; }
    void clearLog();

    // Controls.
    /// Cuts every socket at once, without a close handshake.
    void dropAllConnections();
    /// false: client pings get no pong (the connection looks dead to the client).
    void setAnswerPings(bool answer) { m_answerPings = answer; }
    /// true: stops listening so that connections are refused; false listens again on the same port.
    void setRefuseConnections(bool refuse);
    /// Drops every socket, forgets every subscription and listens again on the same port.
    bool restart();

signals:
    void connected(const QString &socketId);
    void disconnected(const QString &socketId);
    void subscribed(const QString &socketId, const QString &channel);
    void subscriptionRejected(const QString &socketId, const QString &channel);
    void unsubscribed(const QString &socketId, const QString &channel);
    void clientEventReceived(const tavrin::test::FakeClientEvent &event);
    void pingReceived(const QString &socketId);
    void pongReceived(const QString &socketId);
    void frameReceived(const tavrin::test::FakeSocketFrame &frame);

private:
    struct Peer;

    void onNewConnection();
    void onText(QWebSocket *socket, const QString &text);
    void onClosed(QWebSocket *socket);
    void handleSubscribe(Peer &peer, const QJsonObject &data);
    void handleUnsubscribe(Peer &peer, const QString &channel);
    void handleClientEvent(Peer &peer, const QJsonObject &frame);
    void leaveChannel(Peer &peer, const QString &channel);
    void sendFrame(QWebSocket *socket, const QJsonObject &frame);
    void sendError(QWebSocket *socket, std::optional<int> code, const QString &message);
    Peer *peerFor(const QString &socketId);
    const Peer *peerFor(const QString &socketId) const;

    QWebSocketServer *m_server;
    PortHold m_portHold; ///< the port, while the server is closed
    QString m_appKey;
    QString m_appSecret;
    quint16 m_port = 0;
    int m_activityTimeout = 30;
    bool m_answerPings = true;
    bool m_refusing = false;
    std::vector<std::unique_ptr<Peer>> m_peers;
    QList<QPointer<QWebSocket>> m_closedSockets; ///< closed, deleted on the next turn
    CheckResponder m_checkResponder;
    QList<FakeClientEvent> m_clientEvents;
    QList<FakeSocketFrame> m_frames;
};

} // namespace tavrin::test
