/*
 * Plays the server side of the Pusher WebSocket protocol on a loopback port, so that a client can
 * be tested against scripted behaviour. New sockets are checked for path and protocol version,
 * then kept in m_peers, and their text messages pass through onText, which records them and hands
 * them to the subscribe, unsubscribe or client-event handler. Broadcasts, presence lists and
 * queries are worked out by walking m_peers, so a change to a Peer takes effect in them at once.
 * onClosed is the one place where a peer leaves that list while the server lives. Tests push
 * traffic the other way with the trigger, ping and raw-send methods, and can cut, refuse or
 * restart connections on the same port.
 */
#include "fake_service/fake_pusher_server.h"

#include "fake_service/logging.h"
#include "fake_service/wire_format.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSet>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// Close codes and error codes of the protocol's 4000 range.
constexpr int kPusherAppNotFound = 4001;
// Sent for a version other than 7, including text that is no number; an absent or empty version
// gets 4008 instead.
constexpr int kPusherUnsupportedProtocol = 4007;
constexpr int kPusherNoProtocol = 4008;
constexpr int kPusherProtocolVersion = 7;

// Decides two things: whether a subscription needs a signature, and whether the channel accepts
// client events.
bool isAuthorizedChannel(const QString &channel)
{
    return channel.startsWith(u"private-"_s) || channel.startsWith(u"presence-"_s);
}

bool isPresenceChannel(const QString &channel)
{
    return channel.startsWith(u"presence-"_s);
}

// Event data goes out as JSON text; text is sent as it is.
QString dataText(const QJsonValue &value)
{
    // The result is stored in a frame as a JSON string, so the receiver parses it a second time.
    // Passing strings through keeps JSON text supplied by a caller from being quoted twice.
    return value.isString() ? value.toString() : QString::fromUtf8(compactJson(value));
}

// Constant-time comparison of the received and expected signatures.
bool sameText(const QByteArray &a, const QByteArray &b)
{
    // Must come before the loop, which indexes b by the length of a.
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of the whole text instead of stopping at the first mismatch: 'a'
    // against 'b' leaves 0x03, and later equal bytes cannot clear it.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Brings string and numeric ids to one text form, so 42 and "42" count as the same user. Other
// JSON types give an empty id, which handleSubscribe rejects.
QString presenceUserId(const QJsonValue &id)
{
    if (id.isString())
        return id.toString();
    if (id.isDouble())
        return QString::number(id.toInteger());
    return {};
}

} // namespace

// State of one accepted connection, rejected ones included until they finish closing. The socket
// pointer does not own: onClosed or the server's destructor deletes the socket.
struct FakePusherServer::Peer {
    QWebSocket *socket = nullptr;
    QString socketId;
    // Path with its query but without scheme and host, such as /app/key?protocol=7.
    QString path;
    QStringList channels;                        ///< in join order
    QHash<QString, FakePresenceMember> presence; ///< presence channel -> this socket's member
};

FakePusherServer::FakePusherServer(QString appKey, QString appSecret, QObject *parent)
    : QObject(parent)
    , m_server(new QWebSocketServer(u"tavrin-fake"_s, QWebSocketServer::NonSecureMode, this))
    , m_appKey(std::move(appKey))
    , m_appSecret(std::move(appSecret))
{
    connect(m_server, &QWebSocketServer::newConnection, this, [this] { onNewConnection(); });
}

FakePusherServer::~FakePusherServer()
{
    // The server hands out sockets without a parent: they are ours to delete,
    // with no close handler run on a half-destroyed object. That includes the
    // closed ones still waiting for the event loop to delete them.
    for (const auto &peer : m_peers) {
        // Deleting an open socket can emit disconnected, and onClosed would then erase from
        // m_peers while this loop walks it.
        disconnect(peer->socket, nullptr, this, nullptr);
        delete peer->socket;
    }
    // A QPointer turns null once the event loop has deleted its socket, and deleting null does
    // nothing.
    for (const QPointer<QWebSocket> &socket : std::as_const(m_closedSockets))
        delete socket.data();
}

// Returns true at once when already listening, whatever port is asked for.
bool FakePusherServer::listen(quint16 port)
{
    if (m_server->isListening())
        return true;
    // Zero means the port of the last successful listen, which keeps the URL stable across close()
    // and restart().
    const quint16 wanted = port != 0 ? port : m_port;
    const int fd = openLoopbackListener(wanted);
    // On success the server takes over the descriptor; on failure it is still ours and has to be
    // closed here.
    if (fd < 0 || !m_server->setSocketDescriptor(fd)) {
        if (fd >= 0)
            ::close(fd);
        qCWarning(lcFakePusher) << "cannot listen on port" << wanted << m_server->errorString();
        return false;
    }
    // Released only after the new listener is in place, so a failed listen leaves the hold as it
    // was.
    m_portHold.release();
    // Read back from the server, because the system picks the number when the wanted port is 0.
    m_port = m_server->serverPort();
    return true;
}

// Stops accepting new connections but leaves the sockets in m_peers open; dropAllConnections cuts
// those. The port is held before the listener goes, and a second call does not take the hold
// again.
void FakePusherServer::close()
{
    // Refused meanwhile, and still ours to listen on again.
    if (m_server->isListening() && !m_portHold.hold(m_port))
        qCWarning(lcFakePusher) << "cannot keep port" << m_port << "while closed";
    m_server->close();
}

bool FakePusherServer::isListening() const
{
    return m_server->isListening();
}

QUrl FakePusherServer::url() const
{
    // m_port keeps its value after close(), so a client can go on retrying the same URL.
    return loopbackUrl(u"ws"_s, m_port);
}

// Builds the auth string "<key>:<64 hex digits>" from an HMAC-SHA256 under the app secret. For
// socket 1.2 and channel private-a the signed text is "1.2:private-a"; with channel data it grows
// by a colon and the data exactly as received.
QString FakePusherServer::sign(const QString &socketId, const QString &channel,
                               const QString &channelData) const
{
    QByteArray text = socketId.toUtf8() + ':' + channel.toUtf8();
    if (!channelData.isEmpty())
        text += ':' + channelData.toUtf8();
    const QByteArray digest =
        QMessageAuthenticationCode::hash(text, m_appSecret.toUtf8(), QCryptographicHash::Sha256);
    return m_appKey + u':' + QString::fromLatin1(digest.toHex());
}

void FakePusherServer::onNewConnection()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is drained.
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        const QUrl requestUrl = socket->requestUrl();
        const QString path = requestUrl.path();
        const QUrlQuery query(requestUrl);

        auto peer = std::make_unique<Peer>();
        peer->socket = socket;
        peer->path = requestUrl.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        // "<digits>.<digits>", the form clients expect of a socket id.
        peer->socketId =
            QString::number(QRandomGenerator::global()->bounded(100000000, 999999999)) + u'.' +
            QString::number(QRandomGenerator::global()->bounded(100000000, 999999999));
        // Connected before the checks below, so that a rejected socket also reaches onClosed and
        // gets cleaned up.
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &text) { onText(socket, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { onClosed(socket); });

        // The path must match exactly; the query is not part of it and is checked separately.
        if (path != u"/app/"_s + m_appKey) {
            // The error frame has to go out before close(), since nothing can be sent afterwards.
            sendError(socket, kPusherAppNotFound, u"Application does not exist"_s);
            socket->close(static_cast<QWebSocketProtocol::CloseCode>(kPusherAppNotFound),
                          u"Application does not exist"_s);
            // Kept in the list although rejected: onClosed looks the socket up here to delete it.
            // Such a peer emits disconnected without an earlier connected.
            m_peers.push_back(std::move(peer));
            continue;
        }
        const QString protocol = query.queryItemValue(u"protocol"_s);
        // toInt() gives 0 for text that is no number, so protocol=abc fails as unsupported, while
        // protocol=7 passes.
        if (protocol.isEmpty() || protocol.toInt() != kPusherProtocolVersion) {
            const int code = protocol.isEmpty() ? kPusherNoProtocol : kPusherUnsupportedProtocol;
            const QString reason = protocol.isEmpty() ? u"No protocol version supplied"_s
                                                      : u"Unsupported protocol version"_s;
            sendError(socket, code, reason);
            socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
            m_peers.push_back(std::move(peer));
            continue;
        }

        // Copied first, because peer is null after the move.
        const QString socketId = peer->socketId;
        // Registered before the greeting and the signal, so a slot on connected can already
        // address the socket by its id.
        m_peers.push_back(std::move(peer));
        const QJsonObject established{{u"socket_id"_s, socketId},
                                      {u"activity_timeout"_s, m_activityTimeout}};
        sendFrame(socket, {{u"event"_s, u"pusher:connection_established"_s},
                           {u"data"_s, dataText(established)}});
        qCDebug(lcFakePusher) << "connected" << socketId;
        emit connected(socketId);
    }
}

void FakePusherServer::onText(QWebSocket *socket, const QString &text)
{
    auto it = std::find_if(m_peers.begin(), m_peers.end(),
                           [socket](const auto &p) { return p->socket == socket; });
    if (it == m_peers.end())
        return;
    // Refers to the Peer itself and not to its slot in m_peers, so it stays valid when a new
    // connection makes the container grow.
    Peer &peer = **it;

    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Recorded before validation: a malformed message is logged too, with an empty object beside
    // its raw text.
    const FakeSocketFrame frame{peer.socketId, doc.isObject() ? doc.object() : QJsonObject(), text};
    m_frames.append(frame);
    emit frameReceived(frame);
    if (!doc.isObject()) {
        sendError(socket, std::nullopt, u"Invalid message format"_s);
        return;
    }
    const QJsonObject object = doc.object();
    const QString event = object.value(u"event"_s).toString();
    QJsonValue data = object.value(u"data"_s);
    // A string that does not parse to an object is left alone; toObject() then yields an empty
    // object, and a subscribe ends in the missing-channel error.
    if (data.isString()) {
        // Some clients send data as JSON text.
        const QJsonDocument inner = QJsonDocument::fromJson(data.toString().toUtf8());
        if (inner.isObject())
            data = inner.object();
    }

    if (event == u"pusher:ping"_s) {
        emit pingReceived(peer.socketId);
        // With answers switched off the ping is still reported but the client gets no pong, which
        // lets a test exercise its timeout.
        if (m_answerPings)
            sendFrame(socket, {{u"event"_s, u"pusher:pong"_s}, {u"data"_s, QJsonObject()}});
    } else if (event == u"pusher:pong"_s) {
        emit pongReceived(peer.socketId);
    } else if (event == u"pusher:subscribe"_s) {
        handleSubscribe(peer, data.toObject());
    } else if (event == u"pusher:unsubscribe"_s) {
        handleUnsubscribe(peer, data.toObject().value(u"channel"_s).toString());
    } else if (event.startsWith(u"client-"_s)) {
        // Gets the whole frame, so the event's data is passed on as the client sent it, without
        // the unwrapping done above.
        handleClientEvent(peer, object);
    } else {
        sendError(socket, std::nullopt, u"Unsupported event: "_s + event);
    }
}

// Runs the checks first and changes the peer only when they pass, so a rejected subscription
// leaves no trace in channels or presence. Then it tells the other sockets about a new member, and
// last answers the subscriber.
void FakePusherServer::handleSubscribe(Peer &peer, const QJsonObject &data)
{
    const QString channel = data.value(u"channel"_s).toString();
    if (channel.isEmpty()) {
        sendError(peer.socket, std::nullopt, u"Subscription requires a channel"_s);
        return;
    }
    const QString channelData = data.value(u"channel_data"_s).toString();
    std::optional<FakePresenceMember> member;
    if (isAuthorizedChannel(channel)) {
        // Channel data counts only for presence channels; on a private channel it is left out of
        // the signature and otherwise ignored.
        const QString expected =
            sign(peer.socketId, channel, isPresenceChannel(channel) ? channelData : QString());
        const QString auth = data.value(u"auth"_s).toString();
        if (!sameText(auth.toUtf8(), expected.toUtf8())) {
            sendError(peer.socket, std::nullopt,
                      u"Invalid signature: Expected HMAC SHA256 hex digest of "_s + peer.socketId +
                          u':' + channel +
                          (isPresenceChannel(channel) ? u":<channel_data>"_s : QString()));
            emit subscriptionRejected(peer.socketId, channel);
            return;
        }
        if (isPresenceChannel(channel)) {
            // Parsed only after the signature over the raw text has matched. Invalid JSON gives an
            // empty object and so falls into the missing user_id case.
            const QJsonObject parsed = QJsonDocument::fromJson(channelData.toUtf8()).object();
            const QString userId = presenceUserId(parsed.value(u"user_id"_s));
            if (userId.isEmpty()) {
                sendError(peer.socket, std::nullopt,
                          u"Presence channel data must hold a user_id"_s);
                emit subscriptionRejected(peer.socketId, channel);
                return;
            }
            member = FakePresenceMember{userId, parsed.value(u"user_info"_s)};
        }
    }

    // A repeated subscribe is answered again, but the channel is not listed twice and the
    // subscribed signal is not repeated.
    const bool alreadyJoined = peer.channels.contains(channel);
    if (!alreadyJoined)
        peer.channels.append(channel);
    // Stays an empty object for channels without presence.
    QJsonObject succeeded;
    if (member) {
        // Taken before the insert below, otherwise the subscriber would find itself and newMember
        // would be false each time.
        const QList<FakePresenceMember> before = presenceMembers(channel);
        // Presence counts users, not sockets. If user 7 joins from two sockets, the others hear
        // member_added for the first only.
        const bool newMember =
            std::none_of(before.begin(), before.end(),
                         [&](const FakePresenceMember &m) { return m.userId == member->userId; });
        peer.presence.insert(channel, *member);
        if (newMember) {
            const QJsonObject added{{u"user_id"_s, member->userId},
                                    {u"user_info"_s, member->userInfo}};
            for (const auto &other : m_peers) {
                if (other.get() != &peer && other->channels.contains(channel))
                    sendFrame(other->socket, {{u"event"_s, u"pusher_internal:member_added"_s},
                                              {u"channel"_s, channel},
                                              {u"data"_s, dataText(added)}});
            }
        }
        // Built after the insert, so the list includes the subscriber; count is the number of
        // distinct users.
        QJsonArray ids;
        QJsonObject hash;
        for (const FakePresenceMember &m : presenceMembers(channel)) {
            ids.append(m.userId);
            hash.insert(m.userId, m.userInfo);
        }
        succeeded = {{u"presence"_s,
                      QJsonObject{{u"ids"_s, ids}, {u"hash"_s, hash}, {u"count"_s, ids.size()}}}};
    }
    sendFrame(peer.socket, {{u"event"_s, u"pusher_internal:subscription_succeeded"_s},
                            {u"channel"_s, channel},
                            {u"data"_s, dataText(succeeded)}});
    qCDebug(lcFakePusher) << "subscribed" << peer.socketId << channel;
    // Emitted after the reply, so events a slot triggers on this channel reach the client behind
    // subscription_succeeded.
    if (!alreadyJoined)
        emit subscribed(peer.socketId, channel);
}

void FakePusherServer::handleUnsubscribe(Peer &peer, const QString &channel)
{
    // Leaving a channel that was not joined is ignored without an error frame or signal.
    if (!peer.channels.contains(channel))
        return;
    leaveChannel(peer, channel);
    emit unsubscribed(peer.socketId, channel);
}

// Shared by handleUnsubscribe and onClosed. It emits no unsubscribed signal itself, so channels
// lost through a closed connection are reported only by disconnected.
void FakePusherServer::leaveChannel(Peer &peer, const QString &channel)
{
    peer.channels.removeAll(channel);
    const auto member = peer.presence.find(channel);
    // Channels without presence have no entry here and nobody to notify.
    if (member == peer.presence.end())
        return;
    // Copied before the erase, which invalidates the iterator.
    const QString userId = member->userId;
    peer.presence.erase(member);
    // The leaving socket is no longer counted: its entry has just been erased, and in onClosed the
    // peer has already left m_peers.
    const QList<FakePresenceMember> left = presenceMembers(channel);
    // Other sockets of the same user keep the member in the channel.
    if (std::any_of(left.begin(), left.end(),
                    [&](const FakePresenceMember &m) { return m.userId == userId; }))
        return;
    const QJsonObject removed{{u"user_id"_s, userId}};
    for (const auto &other : m_peers) {
        if (other.get() != &peer && other->channels.contains(channel))
            sendFrame(other->socket, {{u"event"_s, u"pusher_internal:member_removed"_s},
                                      {u"channel"_s, channel},
                                      {u"data"_s, dataText(removed)}});
    }
}

// Accepts an event only on a private or presence channel the sender has joined, logs it, and
// relays it to the other subscribers. The sender gets no echo.
void FakePusherServer::handleClientEvent(Peer &peer, const QJsonObject &frame)
{
    const QString event = frame.value(u"event"_s).toString();
    const QString channel = frame.value(u"channel"_s).toString();
    if (!isAuthorizedChannel(channel)) {
        sendError(peer.socket, std::nullopt,
                  u"Client event rejected - only supported on private and presence channels"_s);
        return;
    }
    if (!peer.channels.contains(channel)) {
        sendError(peer.socket, std::nullopt,
                  u"Client event rejected - not subscribed to "_s + channel);
        return;
    }
    FakeClientEvent clientEvent{peer.socketId, channel, event, frame.value(u"data"_s),
                                std::nullopt};
    // Only presence channels tie a socket to a user, so elsewhere userId stays unset and the
    // relayed frame has no user_id.
    if (const auto member = peer.presence.constFind(channel); member != peer.presence.cend())
        clientEvent.userId = member->userId;
    m_clientEvents.append(clientEvent);

    // Data is relayed as the JSON value received, unlike trigger(), which turns it into text
    // first.
    QJsonObject forwarded{
        {u"event"_s, event}, {u"channel"_s, channel}, {u"data"_s, clientEvent.data}};
    if (clientEvent.userId)
        forwarded.insert(u"user_id"_s, *clientEvent.userId);
    for (const auto &other : m_peers) {
        if (other.get() != &peer && other->channels.contains(channel))
            sendFrame(other->socket, forwarded);
    }
    emit clientEventReceived(clientEvent);

    // Events ending in "-check" can be answered by the test: the reply goes to the sender alone,
    // under the same event name. triggerTo looks the socket up again by id, so a sender that a
    // slot has just dropped is skipped. A responder returning nullopt sends nothing.
    if (event.endsWith(u"-check"_s) && m_checkResponder) {
        if (const std::optional<QJsonValue> answer = m_checkResponder(clientEvent))
            triggerTo(clientEvent.socketId, channel, event, *answer);
    }
}

// Safe to call twice for one socket, as dropAllConnections may do: the second call finds no peer
// and returns.
void FakePusherServer::onClosed(QWebSocket *socket)
{
    auto it = std::find_if(m_peers.begin(), m_peers.end(),
                           [socket](const auto &p) { return p->socket == socket; });
    if (it == m_peers.end())
        return;
    // Taken out of the list before leaving the channels, so member_removed is not sent to the
    // closing socket and its user no longer counts as present.
    std::unique_ptr<Peer> peer = std::move(*it);
    m_peers.erase(it);
    // A copy, because leaveChannel removes entries from peer->channels during the loop.
    const QStringList channels = peer->channels;
    for (const QString &channel : channels)
        leaveChannel(*peer, channel);
    disconnect(socket, nullptr, this, nullptr);
    // Deletion is deferred because this may run inside a signal of the same socket.
    socket->deleteLater();
    // Drops entries whose sockets are already deleted, which keeps the list from growing over many
    // reconnects.
    m_closedSockets.removeIf([](const QPointer<QWebSocket> &s) { return s.isNull(); });
    m_closedSockets.append(socket);
    qCDebug(lcFakePusher) << "disconnected" << peer->socketId;
    emit disconnected(peer->socketId);
}

void FakePusherServer::trigger(const QString &channel, const QString &event, const QJsonValue &data)
{
    const QJsonObject frame{
        {u"event"_s, event}, {u"channel"_s, channel}, {u"data"_s, dataText(data)}};
    for (const auto &peer : m_peers) {
        if (peer->channels.contains(channel))
            sendFrame(peer->socket, frame);
    }
}

// Does not check the subscription, so a test can send an event for a channel the socket has not
// joined. An unknown id is ignored.
void FakePusherServer::triggerTo(const QString &socketId, const QString &channel,
                                 const QString &event, const QJsonValue &data)
{
    if (Peer *peer = peerFor(socketId))
        sendFrame(peer->socket,
                  {{u"event"_s, event}, {u"channel"_s, channel}, {u"data"_s, dataText(data)}});
}

// An empty id addresses each peer, as in sendBinary and ping. The text goes out unchecked, so
// malformed frames can be sent on purpose.
void FakePusherServer::sendRaw(const QString &socketId, const QString &text)
{
    for (const auto &peer : m_peers) {
        if (socketId.isEmpty() || peer->socketId == socketId)
            peer->socket->sendTextMessage(text);
    }
}

void FakePusherServer::sendBinary(const QString &socketId, const QByteArray &bytes)
{
    for (const auto &peer : m_peers) {
        if (socketId.isEmpty() || peer->socketId == socketId)
            peer->socket->sendBinaryMessage(bytes);
    }
}

void FakePusherServer::ping(const QString &socketId)
{
    for (const auto &peer : m_peers) {
        if (socketId.isEmpty() || peer->socketId == socketId)
            sendFrame(peer->socket, {{u"event"_s, u"pusher:ping"_s}, {u"data"_s, QJsonObject()}});
    }
}

QStringList FakePusherServer::socketIds() const
{
    QStringList ids;
    for (const auto &peer : m_peers) {
        // Peers remain in m_peers while their close handshake runs, so those rejected or closing
        // are filtered out; connectionCount relies on this.
        if (peer->socket->state() == QAbstractSocket::ConnectedState)
            ids.append(peer->socketId);
    }
    return ids;
}

int FakePusherServer::connectionCount() const
{
    return static_cast<int>(socketIds().size());
}

QString FakePusherServer::requestPath(const QString &socketId) const
{
    const Peer *peer = peerFor(socketId);
    return peer ? peer->path : QString();
}

bool FakePusherServer::isSubscribed(const QString &socketId, const QString &channel) const
{
    const Peer *peer = peerFor(socketId);
    return peer && peer->channels.contains(channel);
}

QStringList FakePusherServer::subscriptions(const QString &socketId) const
{
    const Peer *peer = peerFor(socketId);
    return peer ? peer->channels : QStringList();
}

QStringList FakePusherServer::channelSockets(const QString &channel) const
{
    QStringList ids;
    for (const auto &peer : m_peers) {
        if (peer->channels.contains(channel))
            ids.append(peer->socketId);
    }
    return ids;
}

// Lists each user once. When a user has several sockets, the user_info of the earliest one in
// m_peers is used.
QList<FakePresenceMember> FakePusherServer::presenceMembers(const QString &channel) const
{
    QList<FakePresenceMember> members;
    QSet<QString> seen;
    for (const auto &peer : m_peers) {
        const auto member = peer->presence.constFind(channel);
        if (member == peer->presence.cend() || seen.contains(member->userId))
            continue;
        seen.insert(member->userId);
        members.append(*member);
    }
    return members;
}

// Clears the recorded traffic only; connections and subscriptions stay.
void FakePusherServer::clearLog()
{
    m_clientEvents.clear();
    m_frames.clear();
}

void FakePusherServer::dropAllConnections()
{
    // Collected first, because onClosed erases from m_peers and would break a direct loop over it.
    std::vector<QWebSocket *> sockets;
    for (const auto &peer : m_peers)
        sockets.push_back(peer->socket);
    for (QWebSocket *socket : sockets) {
        socket->abort();
        onClosed(socket); // abort() may not report a socket that never finished its handshake
    }
}

// Affects new connections only; open ones stay until dropped. Accepting again uses the same port
// as before.
void FakePusherServer::setRefuseConnections(bool refuse)
{
    m_refusing = refuse;
    if (refuse)
        close();
    else
        listen(m_port);
}

// Imitates a server restart: clients are cut, their subscriptions are gone, and the port stays the
// same. Recorded frames and client events survive until clearLog().
bool FakePusherServer::restart()
{
    dropAllConnections();
    close();
    m_refusing = false;
    return listen(m_port);
}

void FakePusherServer::sendFrame(QWebSocket *socket, const QJsonObject &frame)
{
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

// A missing code goes out as JSON null, used for errors after which the connection stays open.
// Data is sent here as an object and not as JSON text.
void FakePusherServer::sendError(QWebSocket *socket, std::optional<int> code,
                                 const QString &message)
{
    const QJsonObject data{{u"code"_s, code ? QJsonValue(*code) : QJsonValue(QJsonValue::Null)},
                           {u"message"_s, message}};
    sendFrame(socket, {{u"event"_s, u"pusher:error"_s}, {u"data"_s, data}});
}

// Returns null for an unknown id. The pointer is good only until onClosed removes that peer, so
// callers should not store it.
FakePusherServer::Peer *FakePusherServer::peerFor(const QString &socketId)
{
    auto it = std::find_if(m_peers.begin(), m_peers.end(),
                           [&](const auto &p) { return p->socketId == socketId; });
    return it == m_peers.end() ? nullptr : it->get();
}

const FakePusherServer::Peer *FakePusherServer::peerFor(const QString &socketId) const
{
    auto it = std::find_if(m_peers.begin(), m_peers.end(),
                           [&](const auto &p) { return p->socketId == socketId; });
    return it == m_peers.end() ? nullptr : it->get();
}

} // namespace tavrin::test

#include "moc_fake_pusher_server.cpp"
