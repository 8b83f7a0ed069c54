/*
 * Tests a fake Pusher server over real WebSocket connections to the local machine. The fixture
 * starts a fresh service per test, a small client opens a socket to it and queues the JSON frames
 * it gets, and the test drives the server either directly or by sending frames. next() waits for a
 * frame and takes it out of the queue, while has() looks at what is left without waiting. Checks
 * that something did not arrive therefore follow a roundTrip() or some other awaited event. Tests
 * that differ just in their input are table rows run through one parameterized body.
 */
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "support/case_name.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Compact output has no spaces or line breaks, so the text can be compared literally, as in
// {"slug":"abc"}.
QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON object gives an empty object instead of an error. In the client's queue
// such a frame has no event name, so a search for a named event passes over it.
QJsonObject parseObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

/// A bare protocol client over QWebSocket that keeps every frame it receives.
class ProtocolClient {
public:
    explicit ProtocolClient(const QUrl &url)
    {
        // The lambdas capture this, so a client must stay at one address for as long as its socket
        // lives.
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket,
                         [this](const QString &text) { m_frames.append(parseObject(text)); });
        QObject::connect(&m_socket, &QWebSocket::disconnected, &m_socket,
                         [this] { m_closed = true; });
        // Opening is asynchronous and comes after both connections are made, so the first frame
        // cannot slip past. handshake() or next() does the waiting.
        m_socket.open(url);
    }

    /// Waits for the handshake and keeps the socket id.
    bool handshake()
    {
        // This takes the frame out of the queue. A test that wants to inspect the handshake itself
        // has to call next() in place of handshake().
        const auto established = next(u"pusher:connection_established"_s);
        if (!established)
            return false;
        // The frame is JSON whose "data" is a string holding more JSON, so the socket id needs a
        // second parse.
        m_socketId =
            parseObject(established->value(u"data"_s).toString()).value(u"socket_id"_s).toString();
        return !m_socketId.isEmpty();
    }

    /// The first frame not yet taken with this event (and channel), waiting for it.
    std::optional<QJsonObject> next(const QString &event, const QString &channel = {})
    {
        std::optional<QJsonObject> found;
        // The queue is searched before m_closed is tested, so a frame that came just ahead of the
        // close is still found.
        waitUntil([&] {
            for (qsizetype i = 0; i < m_frames.size(); ++i) {
                const QJsonObject &frame = m_frames[i];
                if (frame.value(u"event"_s).toString() == event &&
                    (channel.isEmpty() || frame.value(u"channel"_s).toString() == channel)) {
                    // Taking the frame leaves the reference and the index stale, so the search has
                    // to return at once. Removal also means a second call with the same event
                    // waits for a new frame.
                    found = m_frames.takeAt(i);
                    return true;
                }
            }
            // A closed socket will bring no more frames, so the wait ends here with found still
            // empty.
            return m_closed;
        });
        return found;
    }

    // Looks just at frames that have arrived and were not taken by next(). A false result means
    // little unless the test has first waited for something the server sends later.
    bool has(const QString &event) const
    {
        return std::any_of(m_frames.begin(), m_frames.end(), [&](const QJsonObject &f) {
            return f.value(u"event"_s).toString() == event;
        });
    }

    void send(const QJsonObject &frame) { m_socket.sendTextMessage(jsonText(frame)); }

    void subscribe(const QString &channel, const QString &auth = {},
                   const QString &channelData = {})
    {
        QJsonObject data{{u"channel"_s, channel}};
        // An empty value leaves the key out of the frame altogether, which is how a public
        // subscription and the private_without_auth row are sent.
        if (!auth.isEmpty())
            data.insert(u"auth"_s, auth);
        if (!channelData.isEmpty())
            data.insert(u"channel_data"_s, channelData);
        send({{u"event"_s, u"pusher:subscribe"_s}, {u"data"_s, data}});
    }

    /// Sends a ping and waits for anything that proves the server read it.
    void roundTrip()
    {
        // The marker is a subscription to a public channel. It needs no signature, gets its reply
        // even after setAnswerPings(false), and does not add to the ping count. Frames the server
        // sent this socket earlier are in the queue once the reply is here.
        subscribe(u"sync-marker"_s);
        next(u"pusher_internal:subscription_succeeded"_s, u"sync-marker"_s);
    }

    bool waitClosed()
    {
        // m_closed is not reset once set, so this returns at once for a socket that closed
        // earlier.
        return waitUntil([&] { return m_closed; });
    }

    // Empty until handshake() has succeeded, and kept after the socket closes, so old and new ids
    // can be compared.
    const QString &socketId() const { return m_socketId; }
    bool isClosed() const { return m_closed; }
    QWebSocket &socket() { return m_socket; }

private:
    QWebSocket m_socket;
    // Frames received but not yet taken, oldest first.
    QList<QJsonObject> m_frames;
    QString m_socketId;
    bool m_closed = false;
};

// GoogleTest builds a new fixture for each test, so subscriptions, logs, the check responder and
// switches such as setAnswerPings(false) do not carry over from one test to the next.
class FakePusherServerTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a service that did not start.
    void SetUp() override { ASSERT_TRUE(m_service.start()); }

    // With the defaults the part after the host is
    // /app/test-app-key?protocol=7&client=tavrin&version=1.0, which the handshake test expects
    // back from requestPath(). The refused cases replace the key or the query.
    QUrl appUrl(const QString &key = u"test-app-key"_s,
                const QString &query = u"protocol=7&client=tavrin&version=1.0"_s) const
    {
        return QUrl(m_service.webSocketUrl().toString() + u"/app/"_s + key + u'?' + query);
    }

    // Returned by pointer because the client owns a QWebSocket and its lambdas hold its address,
    // so it cannot be copied or moved.
    std::unique_ptr<ProtocolClient> connectClient()
    {
        auto client = std::make_unique<ProtocolClient>(appUrl());
        // ASSERT_TRUE needs a function returning void, so a failed handshake is recorded here and
        // the test goes on with a client whose socket id is empty.
        EXPECT_TRUE(client->handshake());
        return client;
    }

    static QString presenceData(const QString &userId, const QString &name)
    {
        // QJsonObject keeps its keys sorted, so user 8 named User 8 gives
        // {"user_id":"8","user_info":{"name":"User 8"}}.
        return jsonText({{u"user_id"_s, userId}, {u"user_info"_s, QJsonObject{{u"name"_s, name}}}});
    }

    /// Joins a presence channel as a user, signed as the service would sign it.
    void joinPresence(ProtocolClient &client, const QString &channel, const QString &userId)
    {
        const QString data = presenceData(userId, u"User "_s + userId);
        // The signature covers the channel data as text, so the very string that was signed has to
        // be sent. Serializing it again in another form would break the match.
        client.subscribe(channel, m_service.pusher().sign(client.socketId(), channel, data), data);
        // A fatal failure leaves this helper but not the test that called it. The success frame is
        // consumed, so a test that needs its contents subscribes by hand.
        ASSERT_TRUE(client.next(u"pusher_internal:subscription_succeeded"_s, channel));
    }

    void joinPrivate(ProtocolClient &client, const QString &channel)
    {
        client.subscribe(channel, m_service.pusher().sign(client.socketId(), channel));
        ASSERT_TRUE(client.next(u"pusher_internal:subscription_succeeded"_s, channel));
    }

    // Clients are locals of the test bodies, so they are destroyed before the service they talk
    // to.
    FakeService m_service;
};

TEST_F(FakePusherServerTest, HandshakeCarriesSocketIdAndActivityTimeoutAsJsonText)
{
    ProtocolClient client(appUrl());
    const auto established = client.next(u"pusher:connection_established"_s);
    ASSERT_TRUE(established);
    // Checks the type first: a nested object here would be a different wire format from the JSON
    // text clients have to parse.
    ASSERT_TRUE(established->value(u"data"_s).isString());
    const QJsonObject data = parseObject(established->value(u"data"_s).toString());
    EXPECT_TRUE(QRegularExpression(u"^\\d+\\.\\d+$"_s)
                    .match(data.value(u"socket_id"_s).toString())
                    .hasMatch());
    // 30 is the server's initial m_activityTimeout, as no test setup calls setActivityTimeout().
    EXPECT_EQ(data.value(u"activity_timeout"_s).toInt(), 30);
    const QString socketId = data.value(u"socket_id"_s).toString();
    EXPECT_EQ(m_service.pusher().socketIds(), QStringList{socketId});
    EXPECT_EQ(m_service.pusher().requestPath(socketId),
              u"/app/test-app-key?protocol=7&client=tavrin&version=1.0"_s);
}

struct RefusedCase {
    const char *name;
    QString key;
    QString query;
    int expectedCode;
};

class FakePusherRefused
    : public FakePusherServerTest
    , public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(FakePusherRefused, SendsTheErrorAndClosesWithItsCode)
{
    const RefusedCase &row = GetParam();
    // Built without connectClient(), which would record a failure when no handshake arrives.
    ProtocolClient client(appUrl(row.key, row.query));
    const auto error = client.next(u"pusher:error"_s);
    ASSERT_TRUE(error);
    // An error carries its data as a plain object, unlike the handshake, so there is no second
    // parse.
    EXPECT_EQ(error->value(u"data"_s).toObject().value(u"code"_s).toInt(), row.expectedCode);
    ASSERT_TRUE(client.waitClosed());
    EXPECT_EQ(static_cast<int>(client.socket().closeCode()), row.expectedCode);
    // The socket is closed by now, so no later frame could change this answer.
    EXPECT_FALSE(client.has(u"pusher:connection_established"_s));
}

// Each row spoils one thing and leaves the other valid: a wrong key with protocol=7, or the right
// key with the protocol missing or set to 6. The expected code thus points to one cause.
INSTANTIATE_TEST_SUITE_P(
    Handshake, FakePusherRefused,
    ::testing::Values(RefusedCase{"unknown_app_key", u"other-key"_s, u"protocol=7"_s, 4001},
                      RefusedCase{"no_protocol", u"test-app-key"_s, u"client=x"_s, 4008},
                      RefusedCase{"old_protocol", u"test-app-key"_s, u"protocol=6"_s, 4007}),
    CaseName{});

TEST_F(FakePusherServerTest, AnswersPingsUntilToldNotTo)
{
    auto client = connectClient();
    QSignalSpy pings(&m_service.pusher(), &FakePusherServer::pingReceived);
    client->send({{u"event"_s, u"pusher:ping"_s}, {u"data"_s, QJsonObject()}});
    // Taking this pong out of the queue matters for the second half, where has() must not find it
    // again.
    const auto pong = client->next(u"pusher:pong"_s);
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->value(u"data"_s).toObject(), QJsonObject());
    EXPECT_EQ(pings.count(), 1);

    m_service.pusher().setAnswerPings(false);
    client->send({{u"event"_s, u"pusher:ping"_s}, {u"data"_s, QJsonObject()}});
    client->roundTrip(); // frames are answered in order: a pong would be here by now
    EXPECT_FALSE(client->has(u"pusher:pong"_s));
    // An unanswered ping is still reported by the signal, so the count goes from 1 to 2 without a
    // pong.
    EXPECT_EQ(pings.count(), 2);
}

TEST_F(FakePusherServerTest, ServerPingReachesTheClientAndItsPongIsSeen)
{
    auto client = connectClient();
    QSignalSpy pongs(&m_service.pusher(), &FakePusherServer::pongReceived);
    m_service.pusher().ping(client->socketId());
    ASSERT_TRUE(client->next(u"pusher:ping"_s));
    // The client has no automatic reply. These pings are JSON text frames, not WebSocket control
    // frames that Qt would answer itself, so the test sends the pong.
    client->send({{u"event"_s, u"pusher:pong"_s}, {u"data"_s, QJsonObject()}});
    ASSERT_TRUE(waitUntil([&] { return pongs.count() == 1; }));
    EXPECT_EQ(pongs.first().first().toString(), client->socketId());
}

TEST_F(FakePusherServerTest, PrivateSubscriptionWithTheServiceAuthSucceeds)
{
    // Registers the user behind the bearer token that the request below presents.
    m_service.addUser({u"7"_s, u"token-7"_s, {}});
    auto client = connectClient();
    const QString channel = u"private-App.Models.User.7"_s;

    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(m_service.baseUrl().toString() + u"/broadcast/auth"_s));
    request.setRawHeader("X-API-KEY", "test-api-key");
    request.setRawHeader("Authorization", "Bearer token-7");
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    std::unique_ptr<QNetworkReply> reply(
        network.post(request, QJsonDocument(QJsonObject{{u"socket_id"_s, client->socketId()},
                                                        {u"channel_name"_s, channel}})
                                  .toJson()));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    // A reply without an "auth" value gives an empty string. subscribe() then sends no auth, and
    // the failure shows at the missing success frame.
    const QString auth =
        QJsonDocument::fromJson(reply->readAll()).object().value(u"auth"_s).toString();

    client->subscribe(channel, auth);
    const auto succeeded = client->next(u"pusher_internal:subscription_succeeded"_s, channel);
    ASSERT_TRUE(succeeded);
    // A private channel has no member list to report, so the data is the two-character text {} and
    // not an object.
    EXPECT_EQ(succeeded->value(u"data"_s).toString(), u"{}"_s);
    EXPECT_TRUE(m_service.pusher().isSubscribed(client->socketId(), channel));
}

struct BadAuthCase {
    const char *name;
    QString channel;
    // Builds the subscribe data's auth and channel_data for the socket.
    std::function<std::pair<QString, QString>(const FakePusherServer &, const QString &socketId)>
        make;
};

class FakePusherBadAuth
    : public FakePusherServerTest
    , public ::testing::WithParamInterface<BadAuthCase> {};

TEST_P(FakePusherBadAuth, RejectsTheSubscription)
{
    const BadAuthCase &row = GetParam();
    auto client = connectClient();
    // The spy is set up before the subscribe frame goes out, so the rejection cannot be missed.
    QSignalSpy rejected(&m_service.pusher(), &FakePusherServer::subscriptionRejected);
    // The row builds its auth here because the socket id exists only after the handshake.
    const auto [auth, channelData] = row.make(m_service.pusher(), client->socketId());
    client->subscribe(row.channel, auth, channelData);
    const auto error = client->next(u"pusher:error"_s);
    ASSERT_TRUE(error);
    // isNull() is false for a missing key, so this requires the error to carry an explicit null
    // code.
    EXPECT_TRUE(error->value(u"data"_s).toObject().value(u"code"_s).isNull());
    EXPECT_FALSE(client->has(u"pusher_internal:subscription_succeeded"_s));
    EXPECT_FALSE(m_service.pusher().isSubscribed(client->socketId(), row.channel));
    EXPECT_EQ(rejected.count(), 1);
}

// These sit at namespace scope so that the captureless lambdas in the table below can use them.
// The prefix decides what a subscription needs: "presence-" also takes channel data with a user
// id.
const QString kPresenceRoom = u"presence-chat.room"_s;
const QString kPrivateUserSeven = u"private-App.Models.User.7"_s;

INSTANTIATE_TEST_SUITE_P(
    Subscribe, FakePusherBadAuth,
    ::testing::Values(BadAuthCase{"private_without_auth", kPrivateUserSeven,
                                  [](const FakePusherServer &, const QString &) {
                                      return std::pair(QString(), QString());
                                  }},
                      BadAuthCase{"signed_for_another_socket", kPrivateUserSeven,
                                  [](const FakePusherServer &s, const QString &) {
                                      // Secret and channel are right, but the signed text starts
                                      // with 1.1 and not with the client's own socket id.
                                      return std::pair(s.sign(u"1.1"_s, kPrivateUserSeven),
                                                       QString());
                                  }},
                      BadAuthCase{"signed_for_another_channel", kPrivateUserSeven,
                                  [](const FakePusherServer &s, const QString &id) {
                                      return std::pair(s.sign(id, u"private-App.Models.User.8"_s),
                                                       QString());
                                  }},
                      BadAuthCase{"signed_with_another_secret", kPrivateUserSeven,
                                  [](const FakePusherServer &, const QString &id) {
                                      // This server does not listen and serves as a signer. It
                                      // shares the app key, so the auth text differs in the
                                      // signature part alone.
                                      FakePusherServer other(u"test-app-key"_s, u"wrong"_s);
                                      return std::pair(other.sign(id, kPrivateUserSeven),
                                                       QString());
                                  }},
                      BadAuthCase{"presence_data_changed_after_signing", kPresenceRoom,
                                  [](const FakePusherServer &s, const QString &id) {
                                      // User 7 is signed and user 1 is sent, so the signature over
                                      // the text no longer fits.
                                      const QString signedData = uR"({"user_id":"7"})"_s;
                                      return std::pair(s.sign(id, kPresenceRoom, signedData),
                                                       uR"({"user_id":"1"})"_s);
                                  }},
                      BadAuthCase{"presence_without_user_id", kPresenceRoom,
                                  [](const FakePusherServer &s, const QString &id) {
                                      // The signature is valid for this text, which leaves the
                                      // missing user_id as the reason for the rejection.
                                      const QString data = uR"({"user_info":{}})"_s;
                                      return std::pair(s.sign(id, kPresenceRoom, data), data);
                                  }}),
    CaseName{});

TEST_F(FakePusherServerTest, PresenceMembersJoinAndLeave)
{
    auto first = connectClient();
    joinPresence(*first, kPresenceRoom, u"7"_s);
    auto second = connectClient();
    const QString data = presenceData(u"8"_s, u"User 8"_s);
    // Subscribes by hand because joinPresence() would consume the success frame examined next.
    second->subscribe(kPresenceRoom,
                      m_service.pusher().sign(second->socketId(), kPresenceRoom, data), data);

    const auto succeeded = second->next(u"pusher_internal:subscription_succeeded"_s, kPresenceRoom);
    ASSERT_TRUE(succeeded);
    const QJsonObject presence =
        parseObject(succeeded->value(u"data"_s).toString()).value(u"presence"_s).toObject();
    // The count includes the joining user: 7 was there, 8 has just joined, which makes 2.
    EXPECT_EQ(presence.value(u"count"_s).toInt(), 2);
    EXPECT_EQ(presence.value(u"ids"_s).toArray(), (QJsonArray{u"7"_s, u"8"_s}));
    EXPECT_EQ(
        presence.value(u"hash"_s).toObject().value(u"8"_s).toObject().value(u"name"_s).toString(),
        u"User 8"_s);

    const auto added = first->next(u"pusher_internal:member_added"_s, kPresenceRoom);
    ASSERT_TRUE(added);
    EXPECT_EQ(parseObject(added->value(u"data"_s).toString()).value(u"user_id"_s).toString(),
              u"8"_s);
    EXPECT_FALSE(second->has(u"pusher_internal:member_added"_s));
    EXPECT_EQ(m_service.pusher().presenceMembers(kPresenceRoom).size(), 2);

    second->send({{u"event"_s, u"pusher:unsubscribe"_s},
                  {u"data"_s, QJsonObject{{u"channel"_s, kPresenceRoom}}}});
    const auto removed = first->next(u"pusher_internal:member_removed"_s, kPresenceRoom);
    ASSERT_TRUE(removed);
    EXPECT_EQ(parseObject(removed->value(u"data"_s).toString()).value(u"user_id"_s).toString(),
              u"8"_s);
    EXPECT_FALSE(m_service.pusher().isSubscribed(second->socketId(), kPresenceRoom));

    // A closed socket leaves its channels too.
    joinPresence(*second, kPresenceRoom, u"8"_s);
    // The first member_added was taken earlier, so this one can only come from the second join.
    ASSERT_TRUE(first->next(u"pusher_internal:member_added"_s, kPresenceRoom));
    // Closes without an unsubscribe frame, so the server has to clean up the membership on its
    // own.
    second->socket().close();
    ASSERT_TRUE(first->next(u"pusher_internal:member_removed"_s, kPresenceRoom));
    EXPECT_EQ(m_service.pusher().presenceMembers(kPresenceRoom).size(), 1);
}

TEST_F(FakePusherServerTest, SecondSocketOfTheSameUserIsNotANewMember)
{
    auto first = connectClient();
    joinPresence(*first, kPresenceRoom, u"7"_s);
    auto second = connectClient();
    joinPresence(*second, kPresenceRoom, u"7"_s);
    second->socket().close();
    // User 7 still has one socket in the channel, so no member_removed is due and there is no
    // frame to wait for. The test watches the server's socket list shrink from 2 to 1 instead.
    ASSERT_TRUE(
        waitUntil([&] { return m_service.pusher().channelSockets(kPresenceRoom).size() == 1; }));
    first->roundTrip();
    EXPECT_FALSE(first->has(u"pusher_internal:member_added"_s));
    EXPECT_FALSE(first->has(u"pusher_internal:member_removed"_s));
    // Members are counted by user id, not by socket.
    EXPECT_EQ(m_service.pusher().presenceMembers(kPresenceRoom).size(), 1);
}

TEST_F(FakePusherServerTest, ClientEventsReachTheOtherMembersOnly)
{
    auto first = connectClient();
    auto second = connectClient();
    auto outsider = connectClient();
    joinPresence(*first, kPresenceRoom, u"7"_s);
    joinPresence(*second, kPresenceRoom, u"8"_s);
    QSignalSpy events(&m_service.pusher(), &FakePusherServer::clientEventReceived);

    const QJsonObject typing{{u"user_id"_s, u"7"_s}, {u"is_typing"_s, true}};
    first->send({{u"event"_s, u"client-user-typing"_s},
                 {u"channel"_s, kPresenceRoom},
                 {u"data"_s, typing}});
    const auto forwarded = second->next(u"client-user-typing"_s, kPresenceRoom);
    ASSERT_TRUE(forwarded);
    EXPECT_EQ(forwarded->value(u"data"_s).toObject(), typing);
    // The sender put user_id inside data but not beside it, so this outer value was added by the
    // server.
    EXPECT_EQ(forwarded->value(u"user_id"_s).toString(), u"7"_s);

    // The second client already has the event, so the server has handled it. A stray copy for
    // these two would have been sent before their marker replies.
    first->roundTrip();
    outsider->roundTrip();
    EXPECT_FALSE(first->has(u"client-user-typing"_s));
    EXPECT_FALSE(outsider->has(u"client-user-typing"_s));
    ASSERT_EQ(events.count(), 1);
    const QList<FakeClientEvent> logged = m_service.pusher().clientEvents();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.first().socketId, first->socketId());
    EXPECT_EQ(logged.first().userId, u"7"_s);
    EXPECT_EQ(logged.first().data.toObject(), typing);
}

struct RejectedEventCase {
    const char *name;
    QString channel;
    bool subscribeFirst;
};

class FakePusherRejectedEvent
    : public FakePusherServerTest
    , public ::testing::WithParamInterface<RejectedEventCase> {};

TEST_P(FakePusherRejectedEvent, AnswersWithAnErrorAndForwardsNothing)
{
    const RejectedEventCase &row = GetParam();
    auto sender = connectClient();
    auto listener = connectClient();
    // On the public channel both clients join, so membership cannot be the reason for the refusal.
    // In the other row the channel is private and only the listener joins, so the sender's missing
    // membership is.
    if (row.subscribeFirst) {
        sender->subscribe(row.channel);
        ASSERT_TRUE(sender->next(u"pusher_internal:subscription_succeeded"_s, row.channel));
        listener->subscribe(row.channel);
        ASSERT_TRUE(listener->next(u"pusher_internal:subscription_succeeded"_s, row.channel));
    } else {
        joinPrivate(*listener, row.channel);
    }
    sender->send({{u"event"_s, u"client-message-check"_s},
                  {u"channel"_s, row.channel},
                  {u"data"_s, QJsonObject()}});
    ASSERT_TRUE(sender->next(u"pusher:error"_s));
    listener->roundTrip();
    EXPECT_FALSE(listener->has(u"client-message-check"_s));
    // A refused event is kept out of this log as well as away from the listener.
    EXPECT_TRUE(m_service.pusher().clientEvents().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    ClientEvents, FakePusherRejectedEvent,
    ::testing::Values(RejectedEventCase{"public_channel", u"announcements"_s, true},
                      RejectedEventCase{"channel_not_joined", kPrivateUserSeven, false}),
    CaseName{});

TEST_F(FakePusherServerTest, WhisperedCheckIsAnsweredToTheSenderWithTheSameEvent)
{
    auto checker = connectClient();
    auto otherTab = connectClient();
    joinPrivate(*checker, kPrivateUserSeven);
    joinPrivate(*otherTab, kPrivateUserSeven);
    std::optional<FakeClientEvent> asked;
    m_service.pusher().setCheckResponder(
        [&](const FakeClientEvent &event) -> std::optional<QJsonValue> {
            // Stored before the name is checked, so the test can also see that a declined event
            // reached the responder.
            asked = event;
            if (event.event != u"client-message-check"_s)
                return std::nullopt;
            return QJsonObject{{u"has_changes"_s, true},
                               {u"slug"_s, event.data.toObject().value(u"slug"_s)}};
        });

    const QJsonObject check{{u"slug"_s, u"room-1"_s}, {u"since"_s, u"2024-05-01T08:00:00Z"_s}};
    checker->send({{u"event"_s, u"client-message-check"_s},
                   {u"channel"_s, kPrivateUserSeven},
                   {u"data"_s, check}});
    const auto answer = checker->next(u"client-message-check"_s, kPrivateUserSeven);
    ASSERT_TRUE(answer);
    // The answer has its data as JSON text, like other server events, while a forwarded whisper
    // keeps the object the client sent. That difference tells the two apart under one event name.
    const QJsonObject data = parseObject(answer->value(u"data"_s).toString());
    EXPECT_TRUE(data.value(u"has_changes"_s).toBool());
    EXPECT_EQ(data.value(u"slug"_s).toString(), u"room-1"_s);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->data.toObject(), check);

    // The other socket sees the whisper itself, as any member would, but not the answer.
    const auto seen = otherTab->next(u"client-message-check"_s, kPrivateUserSeven);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->value(u"data"_s).isObject());
    otherTab->roundTrip();
    // next() has taken the whisper, so a frame of this name still in the queue would be the answer
    // sent to the wrong socket.
    EXPECT_FALSE(otherTab->has(u"client-message-check"_s));

    // No answer when the hook declines.
    checker->send({{u"event"_s, u"client-note-check"_s},
                   {u"channel"_s, kPrivateUserSeven},
                   {u"data"_s, check}});
    // Waits until the responder has been asked, so the missing answer below is due to its
    // std::nullopt and not to an unread frame.
    ASSERT_TRUE(waitUntil([&] { return asked && asked->event == u"client-note-check"_s; }));
    checker->roundTrip();
    EXPECT_FALSE(checker->has(u"client-note-check"_s));
}

TEST_F(FakePusherServerTest, TriggerReachesSubscribedSocketsWithDataAsText)
{
    auto subscribed = connectClient();
    auto bystander = connectClient();
    joinPrivate(*subscribed, kPrivateUserSeven);

    m_service.pusher().trigger(kPrivateUserSeven, u"conversation.updated"_s,
                               QJsonObject{{u"slug"_s, u"abc"_s}});
    // A string is passed on without added quotes, so even text that is not valid JSON arrives as
    // written.
    m_service.pusher().trigger(kPrivateUserSeven, u"raw.text"_s, u"not json"_s);
    const auto event = subscribed->next(u"conversation.updated"_s, kPrivateUserSeven);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->value(u"data"_s).toString(), uR"({"slug":"abc"})"_s);
    const auto text = subscribed->next(u"raw.text"_s, kPrivateUserSeven);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->value(u"data"_s).toString(), u"not json"_s);
    bystander->roundTrip();
    EXPECT_FALSE(bystander->has(u"conversation.updated"_s));
}

TEST_F(FakePusherServerTest, UnsubscribedSocketGetsNoMoreEvents)
{
    auto client = connectClient();
    joinPrivate(*client, kPrivateUserSeven);
    client->send({{u"event"_s, u"pusher:unsubscribe"_s},
                  {u"data"_s, QJsonObject{{u"channel"_s, kPrivateUserSeven}}}});
    // trigger() is a direct call in this process and would overtake an unsubscribe frame still on
    // its way, so the server's state has to change first.
    ASSERT_TRUE(waitUntil(
        [&] { return !m_service.pusher().isSubscribed(client->socketId(), kPrivateUserSeven); }));
    m_service.pusher().trigger(kPrivateUserSeven, u"conversation.updated"_s, QJsonObject());
    client->roundTrip();
    EXPECT_FALSE(client->has(u"conversation.updated"_s));
}

TEST_F(FakePusherServerTest, DropAllConnectionsCutsEverySocket)
{
    auto first = connectClient();
    // This client joins no channel, which shows that the cut does not depend on subscriptions.
    auto second = connectClient();
    joinPrivate(*first, kPrivateUserSeven);
    m_service.pusher().dropAllConnections();
    ASSERT_TRUE(first->waitClosed());
    ASSERT_TRUE(second->waitClosed());
    EXPECT_EQ(m_service.pusher().connectionCount(), 0);
    EXPECT_TRUE(m_service.pusher().channelSockets(kPrivateUserSeven).isEmpty());

    auto again = connectClient(); // the server itself still listens
    EXPECT_FALSE(again->socketId().isEmpty());
}

TEST_F(FakePusherServerTest, RefusedConnectionsFailUntilAllowedAgainOnTheSamePort)
{
    const quint16 port = m_service.pusher().port();
    m_service.pusher().setRefuseConnections(true);
    // A plain socket is used because ProtocolClient does not record connection errors.
    QWebSocket refused;
    // Qt 6.4 names the signal error(); errorOccurred() came later.
    QSignalSpy errors(&refused, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error));
    refused.open(appUrl());
    ASSERT_TRUE(waitUntil([&] { return errors.count() > 0; }));
    // A refusal, unlike a timeout, shows that the port has no listener.
    EXPECT_EQ(errors.first().first().value<QAbstractSocket::SocketError>(),
              QAbstractSocket::ConnectionRefusedError);

    m_service.pusher().setRefuseConnections(false);
    EXPECT_EQ(m_service.pusher().port(), port);
    auto client = connectClient();
    EXPECT_FALSE(client->socketId().isEmpty());
}

TEST_F(FakePusherServerTest, RestartForgetsSubscriptionsAndKeepsThePort)
{
    const quint16 port = m_service.pusher().port();
    auto client = connectClient();
    joinPrivate(*client, kPrivateUserSeven);
    ASSERT_TRUE(m_service.pusher().restart());
    ASSERT_TRUE(client->waitClosed());
    EXPECT_EQ(m_service.pusher().port(), port);

    auto fresh = connectClient();
    // The old client still holds its id after the close, so a server that handed out the same id
    // again would be caught.
    EXPECT_NE(fresh->socketId(), client->socketId());
    EXPECT_TRUE(m_service.pusher().subscriptions(fresh->socketId()).isEmpty());
    EXPECT_TRUE(m_service.pusher().channelSockets(kPrivateUserSeven).isEmpty());
}

TEST_F(FakePusherServerTest, MalformedFramesGetAnErrorAndAreLogged)
{
    auto client = connectClient();
    // Goes to the socket directly because send() can only produce well-formed objects.
    client->socket().sendTextMessage(u"{not json"_s);
    ASSERT_TRUE(client->next(u"pusher:error"_s));
    const QList<FakeSocketFrame> frames = m_service.pusher().receivedFrames();
    // Stops the test here if nothing was logged, since last() requires a list that is not empty.
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.last().text, u"{not json"_s);
    EXPECT_TRUE(frames.last().frame.isEmpty());
    // A bad frame costs the client an error but not its connection, unlike a refused handshake.
    EXPECT_FALSE(client->isClosed());
}

TEST_F(FakePusherServerTest, SendRawReachesTheSocketUnchanged)
{
    auto client = connectClient();
    QString received;
    // A second listener on the same signal keeps the raw text. The client's own one parses each
    // message, which would turn this text into an empty object.
    QObject::connect(&client->socket(), &QWebSocket::textMessageReceived, &client->socket(),
                     [&](const QString &text) { received = text; });
    m_service.pusher().sendRaw(client->socketId(), u"garbage]"_s);
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, u"garbage]"_s);
}

} // namespace
} // namespace tavrin::test
