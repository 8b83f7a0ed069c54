/*
 * Runs a real FakeService on local ports and talks to it as a client would, over HTTP and
 * WebSocket. The fixture starts the service and adds user 7 before each test, and send() posts
 * with that user's token unless told otherwise. Client and service share one thread, so a test
 * must wait with waitUntil() for each network result before checking it. The cases cover stopping
 * and resuming, channel signing, the configuration values, the control routes and one-time codes.
 */
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "support/case_name.h"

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

// The status stays 0 when no HTTP answer arrived, and the body is empty when the answer is not a
// JSON object.
struct ServiceReply {
    int status = 0;
    QJsonObject body;
};

class FakeServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp() makes GoogleTest skip the test body, so no test runs
        // against a service that is not listening.
        ASSERT_TRUE(m_service.start());
        m_service.addUser(
            {u"7"_s, u"token-7"_s, QJsonObject{{u"id"_s, u"7"_s}, {u"name"_s, u"Aye"_s}}});
    }

    ServiceReply send(const QString &path, const QByteArray &body, const QByteArray &contentType,
                      const QByteArray &token = "token-7", const QUrl &origin = {})
    {
        // The path is appended to the API base by default. Control routes lie outside that base,
        // so their callers pass webOrigin() instead.
        const QUrl base = origin.isEmpty() ? m_service.baseUrl() : origin;
        QNetworkRequest request(QUrl(base.toString() + path));
        request.setRawHeader("X-API-KEY", "test-api-key");
        // An empty token leaves the header out altogether, which is how the cases without
        // credentials are sent.
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        request.setRawHeader("Content-Type", contentType);
        std::unique_ptr<QNetworkReply> reply(m_network.post(request, body));
        // ASSERT_TRUE would not compile here, because it returns without a value and this function
        // has to return a reply. The lambda in the stop and resume test uses EXPECT_TRUE for the
        // same reason.
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                QJsonDocument::fromJson(reply->readAll()).object()};
    }

    // Declared before m_network, so the service outlives the client when the fixture is destroyed.
    FakeService m_service;
    QNetworkAccessManager m_network;
};

TEST_F(FakeServiceTest, HealthCheckNeedsNoHeaders)
{
    // send() is not used because it would add the API key, token and content type that this route
    // must do without.
    std::unique_ptr<QNetworkReply> reply(
        m_network.get(QNetworkRequest(QUrl(m_service.baseUrl().toString() + u"/health-check"_s))));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(m_service.requests("GET", u"/health-check"_s).size(), 1);
}

// A stopped service refuses new connections and cuts the open sockets;
// resumed, it answers on the same ports.
TEST_F(FakeServiceTest, StopsAndResumesOnTheSamePorts)
{
    // The URL is built once and used again after resume(), so the last probe can succeed only if
    // the service is back on its old port.
    const QUrl health(m_service.baseUrl().toString() + u"/health-check"_s);
    const auto probe = [&] {
        std::unique_ptr<QNetworkReply> reply(m_network.get(QNetworkRequest(health)));
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    ASSERT_EQ(probe(), 200);
    const QUrl app(m_service.webSocketUrl().toString() + u"/app/test-app-key?protocol=7"_s);
    QWebSocket socket;
    socket.open(app);
    // The socket has to be open before stop(); otherwise its later unconnected state would not
    // show that the service cut it.
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    const QUrl before = m_service.baseUrl();

    m_service.stop();
    // New connections are refused (the client's idle kept-alive one is put
    // away first: whether it notices the cut before reusing it is its own
    // timing, not the service's).
    m_network.clearConnectionCache();
    // A refused connection has no HTTP status, and the missing attribute converts to 0.
    EXPECT_EQ(probe(), 0) << "refused";
    EXPECT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    QWebSocket refused;
    refused.open(app);
    EXPECT_TRUE(waitUntil([&] { return refused.state() == QAbstractSocket::UnconnectedState; }));

    ASSERT_TRUE(m_service.resume());
    EXPECT_EQ(m_service.baseUrl(), before);
    EXPECT_EQ(probe(), 200);
    // A new socket is opened because the first was cut by stop() and nothing here reconnects it.
    QWebSocket again;
    again.open(app);
    EXPECT_TRUE(waitUntil([&] { return again.state() == QAbstractSocket::ConnectedState; }));
}

// One row of the signing table: the request to send, the status expected for it, and whether the
// answer must carry channel_data, as it does for presence channels alone.
struct ChannelAuthCase {
    const char *name;
    QByteArray body;
    QByteArray contentType;
    QByteArray token;
    int expectedStatus;
    bool expectChannelData;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added.
// Using TestWithParam instead would bring in that base a second time.
class FakeServiceChannelAuth
    : public FakeServiceTest
    , public ::testing::WithParamInterface<ChannelAuthCase> {};

TEST_P(FakeServiceChannelAuth, SignsOnlyWhatTheUserMayJoin)
{
    const ChannelAuthCase &row = GetParam();
    const ServiceReply reply = send(u"/broadcast/auth"_s, row.body, row.contentType, row.token);
    ASSERT_EQ(reply.status, row.expectedStatus);
    // Refusals are checked by status alone, since they carry no signature.
    if (row.expectedStatus != 200)
        return;
    // Must equal the socket_id in the table's bodies, because the signature checked below is
    // computed from it.
    const QString socketId = u"123.456"_s;
    // Reads the channel name back from the body that was sent, so a row states it only once. The
    // form branch needs just this one field.
    const QJsonObject asked =
        row.contentType == "application/json"
            ? QJsonDocument::fromJson(row.body).object()
            : QJsonObject{
                  {u"channel_name"_s, QUrlQuery(QString::fromUtf8(row.body))
                                          .queryItemValue(u"channel_name"_s, QUrl::FullyDecoded)}};
    const QString channel = asked.value(u"channel_name"_s).toString();
    const QString channelData = reply.body.value(u"channel_data"_s).toString();
    EXPECT_EQ(!channelData.isEmpty(), row.expectChannelData);
    // The expected signature is computed over channel_data exactly as received; parsing it and
    // writing it out again could change the text and so the signature.
    EXPECT_EQ(reply.body.value(u"auth"_s).toString(),
              m_service.pusher().sign(socketId, channel, channelData));
    if (row.expectChannelData) {
        const QJsonObject data = QJsonDocument::fromJson(channelData.toUtf8()).object();
        EXPECT_EQ(data.value(u"user_id"_s).toString(), u"7"_s);
        EXPECT_EQ(data.value(u"user_info"_s).toObject().value(u"name"_s).toString(), u"Aye"_s);
    }
}

// Each refused row is meant to fail for one reason. The row without a socket_id names the user's
// own channel, so 422 can come only from the missing field, and the two 401 rows ask for a channel
// that token-7 would get.
INSTANTIATE_TEST_SUITE_P(
    BroadcastAuth, FakeServiceChannelAuth,
    ::testing::Values(
        ChannelAuthCase{"own_private_user_channel",
                        R"({"socket_id":"123.456","channel_name":"private-App.Models.User.7"})",
                        "application/json", "token-7", 200, false},
        ChannelAuthCase{"form_encoded_like_js_clients",
                        "socket_id=123.456&channel_name=private-meeting-minute.9",
                        "application/x-www-form-urlencoded", "token-7", 200, false},
        ChannelAuthCase{"presence_channel_gets_channel_data",
                        R"({"socket_id":"123.456","channel_name":"presence-chat.abc"})",
                        "application/json", "token-7", 200, true},
        ChannelAuthCase{"another_users_channel",
                        R"({"socket_id":"123.456","channel_name":"private-App.Models.User.8"})",
                        "application/json", "token-7", 403, false},
        ChannelAuthCase{"public_channel", R"({"socket_id":"123.456","channel_name":"news"})",
                        "application/json", "token-7", 403, false},
        ChannelAuthCase{"missing_socket_id", R"({"channel_name":"private-App.Models.User.7"})",
                        "application/json", "token-7", 422, false},
        ChannelAuthCase{"no_token",
                        R"({"socket_id":"123.456","channel_name":"private-App.Models.User.7"})",
                        "application/json", "", 401, false},
        ChannelAuthCase{"unknown_token",
                        R"({"socket_id":"123.456","channel_name":"private-App.Models.User.7"})",
                        "application/json", "stolen", 401, false}),
    CaseName{});

TEST_F(FakeServiceTest, ChannelAccessRuleCanBeReplaced)
{
    // The new rule takes the place of the default instead of adding to it. User 7 is now let into
    // the channel of user 8, which the table above expects to be refused with 403.
    m_service.setChannelAccess(
        [](const FakeUser &, const QString &channel) { return !channel.contains(u"secret"_s); });
    EXPECT_EQ(send(u"/broadcast/auth"_s, R"({"socket_id":"1.2","channel_name":"private-secret"})",
                   "application/json")
                  .status,
              403);
    EXPECT_EQ(send(u"/broadcast/auth"_s,
                   R"({"socket_id":"1.2","channel_name":"private-App.Models.User.8"})",
                   "application/json")
                  .status,
              200);
}

TEST_F(FakeServiceTest, EnvValuesPointAtTheListeners)
{
    const QHash<QString, QString> env = m_service.envValues();
    // Catches a key that was added or lost; the two error-report keys count as well, although they
    // are empty here.
    EXPECT_EQ(env.size(), 8);
    EXPECT_EQ(QUrl(env.value(u"DEFAULT_URL"_s)), m_service.baseUrl());
    EXPECT_EQ(QUrl(env.value(u"DEFAULT_URL"_s)).path(), u"/api"_s);
    EXPECT_EQ(QUrl(env.value(u"WEBSOCKET_URL"_s)).port(), m_service.pusher().port());
    EXPECT_EQ(QUrl(env.value(u"QX_UPLOAD_SERVER_URL"_s)).port(), m_service.content().port());
    EXPECT_EQ(env.value(u"REVERB_APP_KEY"_s), u"test-app-key"_s);
    EXPECT_EQ(env.value(u"X_API_KEY"_s), u"test-api-key"_s);
    EXPECT_EQ(env.value(u"SH_ENCRYPT_KEY"_s).size(), 32);
    EXPECT_TRUE(m_service.envFileText().contains(
        "DEFAULT_URL=" + m_service.baseUrl().toString().toUtf8() + '\n'));
    // The two HTTP hosts listen separately, so a client that mixes up their URLs reaches the wrong
    // one and is noticed.
    EXPECT_NE(m_service.api().port(), m_service.content().port());
}

TEST_F(FakeServiceTest, ControlRoutesDriveTheRealTimeServer)
{
    m_service.installControlRoutes();
    QWebSocket socket;
    QStringList received;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                     [&](const QString &text) { received.append(text); });
    bool closed = false;
    QObject::connect(&socket, &QWebSocket::disconnected, &socket, [&] { closed = true; });
    socket.open(QUrl(m_service.webSocketUrl().toString() + u"/app/test-app-key?protocol=7"_s));
    // The messages are counted from here on: the first arrives on connecting, the second answers
    // the subscription and the third is the triggered event.
    ASSERT_TRUE(waitUntil(
        [&] { return m_service.pusher().connectionCount() == 1 && !received.isEmpty(); }));
    socket.sendTextMessage(uR"({"event":"pusher:subscribe","data":{"channel":"news"}})"_s);
    // Triggering before the subscription is confirmed could send the event while nobody is
    // subscribed to the channel.
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));

    const ServiceReply triggered =
        send(u"/_control/trigger"_s, R"({"channel":"news","event":"posted","data":{"id":1}})",
             "application/json", {}, m_service.webOrigin());
    EXPECT_EQ(triggered.status, 200);
    ASSERT_TRUE(waitUntil([&] { return received.size() == 3; }));
    const QJsonObject event = QJsonDocument::fromJson(received.last().toUtf8()).object();
    EXPECT_EQ(event.value(u"event"_s).toString(), u"posted"_s);
    // The data was posted as an object but arrives as a string holding JSON text. toString() would
    // give an empty string if it were still an object.
    EXPECT_EQ(event.value(u"data"_s).toString(), uR"({"id":1})"_s);

    EXPECT_EQ(
        send(u"/_control/drop-sockets"_s, {}, "application/json", {}, m_service.webOrigin()).status,
        200);
    // The reply to the POST and the closing of the socket travel on separate connections, so the
    // close may be seen later than the 200.
    ASSERT_TRUE(waitUntil([&] { return closed; }));
}

TEST_F(FakeServiceTest, OneTimeCodesAreSixDigitsAndAnnounced)
{
    QSignalSpy issued(&m_service, &FakeService::oneTimeCodeIssued);
    const QString code = m_service.issueOneTimeCode(u"+959123"_s);
    // Holds for small numbers only because of the zero padding: an unpadded 42 would fail the
    // pattern.
    EXPECT_TRUE(QRegularExpression(u"^\\d{6}$"_s).match(code).hasMatch());
    // The signal is emitted inside issueOneTimeCode(), so the spy has it at once and no wait is
    // needed. Argument 0 is the recipient and argument 1 the code.
    ASSERT_EQ(issued.count(), 1);
    EXPECT_EQ(issued.first().at(1).toString(), code);
    EXPECT_EQ(m_service.lastOneTimeCode(u"+959123"_s), code);
    EXPECT_FALSE(m_service.lastOneTimeCode(u"+959000"_s));
}

} // namespace
} // namespace tavrin::test
