/*
 * Checks the life of channels on one socket: subscribing, confirmation, renewal after a reconnect,
 * release, delivery to handlers and whispers to the server. The tests drive m_reverb against a
 * fake Pusher server in the fixture and look at both ends, the client's state and the frames the
 * server received. Time is a fake clock, so reconnects happen when a test advances it, while
 * socket traffic is real and has to be waited for. Where nothing is expected to happen, a later
 * event or a ping on the same socket marks the moment by which it would have happened.
 */
#include "core/socket/socket_channels.h"

#include "core/socket/reverb_fixture.h"
#include "support/case_name.h"
#include "support/log_capture.h"

#include <QSignalSpy>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::ReverbFixture;
using test::runTask;
using test::waitUntil;

const QString kUserChannel = SocketChannels::privateUser(test::kSocketTestUser);
const QString kRoomChannel = SocketChannels::presenceChat(u"team-room");

// The handler keeps a reference to the list, so the list must outlive the subscription. The tests
// declare the list first for that reason, as locals are destroyed in reverse order.
SocketEventMap recordInto(QList<QJsonValue> &received, const QString &event = u"Ping"_s)
{
    return {{event,
             SocketHandler([&received](const QJsonValue &payload) { received.append(payload); })}};
}

// The names are a contract with the server, which authorises and broadcasts by the same strings.
// The private and presence prefixes are what make a channel one that needs authorisation.
TEST(SocketChannelNames, BuildTheThreeKinds)
{
    EXPECT_EQ(SocketChannels::privateUser(u"7"), u"private-App.Models.User.7"_s);
    EXPECT_EQ(SocketChannels::presenceChat(u"abc"), u"presence-chat.abc"_s);
    EXPECT_EQ(SocketChannels::meetingMinute(u"12"), u"private-meeting-minute.12"_s);
    EXPECT_TRUE(SocketChannels::isAuthorised(u"presence-chat.abc"));
    EXPECT_FALSE(SocketChannels::isAuthorised(u"public-news"));
}

TEST_F(ReverbFixture, SubscriptionBeforeTheHandshakeOpensOnConnect)
{
    QList<QJsonValue> received;
    // The call succeeds without a connection: it records the channel and its handlers, and the
    // subscribe frame waits for the handshake.
    auto subscription =
        runTask(m_reverb->subscribeWithAutoReconnect(kUserChannel, recordInto(received)));
    ASSERT_TRUE(subscription.isSuccess());
    EXPECT_TRUE(m_service.pusher().receivedFrames().isEmpty());

    connectNow();
    ASSERT_TRUE(confirmed(kUserChannel));
    // The server's view is checked too, under the socket id from the handshake, so the client's
    // own flag is not the sole evidence.
    EXPECT_TRUE(m_service.pusher().isSubscribed(*m_reverb->socketId(), kUserChannel));
    m_service.pusher().trigger(kUserChannel, u"Ping"_s, QJsonObject{{u"n"_s, 1}});
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received.first(), QJsonValue(QJsonObject{{u"n"_s, 1}}));
}

TEST_F(ReverbFixture, EveryChannelIsRenewedOnceAfterAReconnect)
{
    connectNow();
    // Whoever waits for a channel hears of each confirmation, the renewed ones too.
    int confirmations = 0;
    const ConnectedListener listener = m_reverb->onChannelConfirmed([&] { ++confirmations; });
    QList<QJsonValue> userEvents;
    QList<QJsonValue> roomEvents;
    auto user = runTask(m_reverb->subscribeWithAutoReconnect(kUserChannel, recordInto(userEvents)));
    auto room = runTask(m_reverb->subscribeWithAutoReconnect(kRoomChannel, recordInto(roomEvents)));
    ASSERT_TRUE(confirmed(kUserChannel));
    ASSERT_TRUE(confirmed(kRoomChannel));
    // Two channels with one confirmation each. The reconnect below confirms both once more, which
    // makes four.
    EXPECT_EQ(confirmations, 2);

    m_service.pusher().dropAllConnections();
    // A drop is noticed through the real socket, so the test waits until the client has scheduled
    // its retry; before that the clock may have no reconnect to advance to.
    ASSERT_TRUE(waitUntil([&] { return m_reverb->isReconnectScheduled(); }));
    // Confirmation belongs to a connection. It must lapse with the drop, or a whisper could be
    // sent on a channel the new socket has not joined yet.
    EXPECT_FALSE(m_reverb->isChannelConfirmed(kUserChannel));
    EXPECT_FALSE(m_reverb->isChannelConfirmed(kRoomChannel));
    m_clock.advance(*m_clock.nextDueIn());
    ASSERT_TRUE(waitUntil([&] { return m_reverb->isConnected(); }));
    ASSERT_TRUE(confirmed(kUserChannel));
    ASSERT_TRUE(confirmed(kRoomChannel));
    EXPECT_EQ(confirmations, 4);

    // One frame from the first subscription and one from the renewal. A third would mean that a
    // channel had been renewed twice.
    EXPECT_EQ(framesOf(u"pusher:subscribe"_s, kUserChannel), 2);
    EXPECT_EQ(framesOf(u"pusher:subscribe"_s, kRoomChannel), 2);
    // The renewal reuses the existing holder and does not count as another one.
    EXPECT_EQ(m_reverb->subscriberCount(kUserChannel), 1);
    // The bindings survived: no feature subscribes again.
    m_service.pusher().trigger(kRoomChannel, u"Ping"_s, QJsonObject{{u"after"_s, true}});
    EXPECT_TRUE(waitUntil([&] { return roomEvents.size() == 1; }));
}

TEST_F(ReverbFixture, LastReleaseUnsubscribesAndDropsOtherBindings)
{
    connectNow();
    QList<QJsonValue> first;
    QList<QJsonValue> second;
    QList<QJsonValue> listener;
    auto a = runTask(m_reverb->subscribeWithAutoReconnect(kUserChannel, recordInto(first)));
    auto b = runTask(m_reverb->subscribeWithAutoReconnect(kUserChannel, recordInto(second)));
    // bindOnly adds a handler without holding the channel: the count below is 2, not 3, and two
    // holders share a single subscribe frame.
    ReverbChannelSubscription bound = m_reverb->bindOnly(kUserChannel, recordInto(listener));
    ASSERT_TRUE(confirmed(kUserChannel));
    EXPECT_EQ(framesOf(u"pusher:subscribe"_s, kUserChannel), 1);
    EXPECT_EQ(m_reverb->subscriberCount(kUserChannel), 2);

    {
        test::LogCapture logs;
        // One of two holders lets go, so the channel stays subscribed and the count falls to one.
        a.data()->dispose();
        EXPECT_TRUE(logs.contains(u"kept alive"_s));
    }
    m_service.pusher().trigger(kUserChannel, u"Ping"_s, QJsonObject());
    ASSERT_TRUE(waitUntil([&] { return second.size() == 1 && listener.size() == 1; }));
    EXPECT_TRUE(first.isEmpty()); // exactly its own handler went
    EXPECT_EQ(framesOf(u"pusher:unsubscribe"_s, kUserChannel), 0);

    // Moving hands over the hold. The objects moved from must not release it again when they are
    // destroyed, so the channel closes exactly when gone leaves its scope.
    ReverbChannelSubscription last = std::move(*b.data());
    {
        ReverbChannelSubscription gone = std::move(last);
    } // destroyed: the last holder lets go
    // The client forgets the channel at once, while the unsubscribe frame still has to travel,
    // hence the wait for it below.
    EXPECT_FALSE(m_reverb->isChannelActive(kUserChannel));
    ASSERT_TRUE(waitUntil([&] { return framesOf(u"pusher:unsubscribe"_s, kUserChannel) == 1; }));
    EXPECT_TRUE(waitUntil(
        [&] { return !m_service.pusher().isSubscribed(*m_reverb->socketId(), kUserChannel); }));
    // Sends the event straight to the socket although the server no longer lists it as subscribed,
    // so nothing but the client can keep it from the old handler.
    m_service.pusher().triggerTo(*m_reverb->socketId(), kUserChannel, u"Ping"_s, QJsonObject());
    m_service.pusher().sendRaw(*m_reverb->socketId(), u"{\"event\":\"pusher:pong\"}"_s);
    // The ping goes out after the event on the same socket, so its pong shows that the client has
    // already read the event. Without it, the size check below could pass simply by being too
    // early.
    QSignalSpy pongs(&m_service.pusher(), &test::FakePusherServer::pongReceived);
    m_service.pusher().ping(*m_reverb->socketId());
    ASSERT_TRUE(waitUntil([&] { return pongs.count() == 1; })); // later frames have been read
    EXPECT_EQ(listener.size(), 1); // the bindOnly handler went with the channel
}

TEST_F(ReverbFixture, RefusedAuthorisationSendsNothingAndRetriesOnNextHandshake)
{
    // Captured by reference in the access rule, so changing it later changes the server's answer.
    bool allow = false;
    m_service.setChannelAccess([&](const test::FakeUser &, const QString &) { return allow; });
    connectNow();
    auto subscription = runTask(m_reverb->subscribeWithAutoReconnect(kRoomChannel, {}));
    // A refused authorisation does not fail the subscription. The channel stays active but
    // unconfirmed, which is what lets the next handshake try again.
    ASSERT_TRUE(subscription.isSuccess());
    EXPECT_EQ(framesOf(u"pusher:subscribe"_s, kRoomChannel), 0);
    EXPECT_TRUE(m_reverb->isChannelActive(kRoomChannel));

    allow = true;
    m_service.pusher().dropAllConnections();
    ASSERT_TRUE(waitUntil([&] { return m_reverb->isReconnectScheduled(); }));
    m_clock.advance(*m_clock.nextDueIn());
    ASSERT_TRUE(confirmed(kRoomChannel));
    // A single frame in total: the refused attempt sent none and the allowed one sent one.
    EXPECT_EQ(framesOf(u"pusher:subscribe"_s, kRoomChannel), 1);
    // Presence channel data is forwarded unchanged.
    const auto frames = m_service.pusher().receivedFrames();
    // channel_data has to leave as a string. An object here would mean that the client had decoded
    // it on the way.
    for (const auto &frame : frames) {
        if (frame.frame.value(u"event"_s).toString() == u"pusher:subscribe"_s) {
            EXPECT_TRUE(
                frame.frame.value(u"data"_s).toObject().value(u"channel_data"_s).isString());
        }
    }
}

TEST_F(ReverbFixture, BadFramesAndThrowingHandlersStopNoOtherHandler)
{
    connectNow();
    QList<QJsonValue> received;
    // Two handlers under the same event name: the map keeps both, and the exception from one must
    // not cost the other its payload.
    SocketEventMap events{
        {u"Ping"_s,
         SocketHandler([](const QJsonValue &) { throw std::runtime_error("handler broke"); })},
        {u"Ping"_s, SocketHandler([&](const QJsonValue &payload) { received.append(payload); })}};
    auto subscription = runTask(m_reverb->subscribeWithAutoReconnect(kUserChannel, events));
    ASSERT_TRUE(confirmed(kUserChannel));

    test::LogCapture logs;
    const QString id = *m_reverb->socketId();
    m_service.pusher().sendRaw(id, u"this is not json"_s);
    m_service.pusher().sendRaw(id, u"[1,2,3]"_s);
    m_service.pusher().trigger(kUserChannel, u"Ping"_s, u"plain text"_s);
    m_service.pusher().trigger(kUserChannel, u"Ping"_s, QJsonObject{{u"ok"_s, true}});
    m_service.pusher().trigger(kUserChannel, u"Ping"_s, QJsonArray{1, 2});
    // Five frames were sent and three arrive. The first two are not event objects, so they are
    // logged and dropped without closing the connection.
    ASSERT_TRUE(waitUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received.at(0), QJsonValue(u"plain text"_s)); // not JSON: kept as text
    EXPECT_EQ(received.at(1), QJsonValue(QJsonObject{{u"ok"_s, true}}));
    EXPECT_EQ(received.at(2), QJsonValue(QJsonArray{1, 2}));
    EXPECT_TRUE(logs.contains(u"Error parsing message"_s));
    EXPECT_TRUE(logs.contains(u"Callback error for Ping: handler broke"_s));
    EXPECT_TRUE(m_reverb->isConnected());
}

// A frame may come as a binary message of UTF-8 JSON: it is read like a text one.
TEST_F(ReverbFixture, BinaryFramesAreReadLikeTextFrames)
{
    connectNow();
    QList<QJsonValue> received;
    auto subscription =
        runTask(m_reverb->subscribeWithAutoReconnect(kUserChannel, recordInto(received)));
    ASSERT_TRUE(confirmed(kUserChannel));
    const QString id = *m_reverb->socketId();
    const QByteArray burmese = "\xe1\x80\x99\xe1\x80\x84\xe1\x80\xba"; // a Burmese word
    // data is JSON text inside JSON, hence the doubly escaped quotes, while the Burmese letters go
    // as raw UTF-8 bytes. The test thus covers the decoding of the bytes as well as of the nested
    // text.
    m_service.pusher().sendBinary(id, "{\"event\":\"Ping\",\"channel\":\"" + kUserChannel.toUtf8() +
                                          "\",\"data\":\"{\\\"text\\\":\\\"" + burmese +
                                          "\\\"}\"}");
    // A protocol frame sent as binary must work too. Its pong carries no channel, so it is counted
    // below under an empty one.
    m_service.pusher().sendBinary(id, "{\"event\":\"pusher:ping\",\"data\":{}}");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received.first(), QJsonValue(QJsonObject{{u"text"_s, QString::fromUtf8(burmese)}}));
    ASSERT_TRUE(waitUntil([&] { return framesOf(u"pusher:pong"_s, QString()) == 1; }));
}

TEST_F(ReverbFixture, WhispersOnlyOnConfirmedPrivateChannels)
{
    const QJsonObject data{{u"since"_s, u"2024-05-01T10:00:00Z"_s}};
    // No socket at all: refused at once, so the caller takes its HTTP path.
    EXPECT_FALSE(m_reverb->sendClientEvent(kUserChannel, data, u"client-note-check"_s));

    connectNow();
    EXPECT_FALSE(
        m_reverb->sendClientEvent(kUserChannel, data, u"client-note-check"_s)); // not subscribed
    auto subscription = runTask(m_reverb->subscribeWithAutoReconnect(kUserChannel, {}));
    ASSERT_TRUE(confirmed(kUserChannel));
    // The channel is confirmed by now, so the missing client- prefix alone causes the refusal.
    EXPECT_FALSE(m_reverb->sendClientEvent(kUserChannel, data, u"note-check"_s));
    EXPECT_FALSE(m_reverb->sendClientEvent(u"public-news"_s, data, u"client-note-check"_s));
    // The refusals have to happen before anything is sent; returning false after writing the frame
    // would not be enough.
    EXPECT_TRUE(m_service.pusher().clientEvents().isEmpty());

    ASSERT_TRUE(m_reverb->sendClientEvent(kUserChannel, data, u"client-note-check"_s));
    ASSERT_TRUE(waitUntil([&] { return m_service.pusher().clientEvents().size() == 1; }));
    const test::FakeClientEvent sent = m_service.pusher().clientEvents().first();
    EXPECT_EQ(sent.event, u"client-note-check"_s);
    EXPECT_EQ(sent.channel, kUserChannel);
    EXPECT_EQ(sent.data, QJsonValue(data));
    // The frame's keys go in protocol order.
    const auto frames = m_service.pusher().receivedFrames();
    EXPECT_TRUE(frames.last().text.startsWith(u"{\"event\":\"client-note-check\",\"channel\":"_s));
}

// One channel that the server confirms although the client does not hold it at that moment.
struct UnaskedConfirmationCase {
    const char *name;
    QString channel;
    /// The channel was held and released before the server's confirmation came.
    bool releasedFirst;
};

class UnaskedConfirmation
    : public ReverbFixture
    , public ::testing::WithParamInterface<UnaskedConfirmationCase> {};

// A server (or anyone who can write to the socket) confirming a channel the
// client never asked for, or no longer holds, opens it to no whisper.
TEST_P(UnaskedConfirmation, LeavesTheChannelClosedToWhispers)
{
    connectNow();
    QList<QJsonValue> marks;
    // A second channel, properly held, serves as the marker and shows at the end that the stray
    // confirmation left it alone.
    auto held = runTask(m_reverb->subscribeWithAutoReconnect(kUserChannel, recordInto(marks)));
    ASSERT_TRUE(confirmed(kUserChannel));
    const QString channel = GetParam().channel;
    // The room is held and confirmed first, then released by its sole holder. That leaves the
    // client with a channel it once knew, which is a different state from one it never asked for.
    if (GetParam().releasedFirst) {
        auto released = runTask(m_reverb->subscribeWithAutoReconnect(channel, {}));
        ASSERT_TRUE(confirmed(channel));
        ASSERT_TRUE(released.data());
        released.data()->dispose();
        ASSERT_FALSE(m_reverb->isChannelConfirmed(channel));
    }

    const QString id = *m_reverb->socketId();
    // Written by hand because the server sends this frame in reply to a subscribe frame, and none
    // is outstanding here.
    m_service.pusher().sendRaw(
        id,
        u"{\"event\":\"pusher_internal:subscription_succeeded\",\"channel\":\"%1\",\"data\":\"{}\"}"_s
            .arg(channel));
    // Frames of one socket arrive in order: once the mark is in, so is the confirmation.
    m_service.pusher().trigger(kUserChannel, u"Ping"_s, QJsonObject{});
    ASSERT_TRUE(waitUntil([&] { return marks.size() == 1; }));

    // The confirmation has been read and must have changed nothing: the channel stays unconfirmed,
    // and so the whisper below is refused.
    EXPECT_FALSE(m_reverb->isChannelConfirmed(channel));
    EXPECT_FALSE(m_reverb->sendClientEvent(channel, QJsonObject{{u"since"_s, u"x"_s}},
                                           u"client-note-check"_s));
    EXPECT_TRUE(m_service.pusher().clientEvents().isEmpty());
    EXPECT_TRUE(m_reverb->isChannelConfirmed(kUserChannel));
}

INSTANTIATE_TEST_SUITE_P(
    Channels, UnaskedConfirmation,
    ::testing::Values(UnaskedConfirmationCase{"another_users_channel",
                                              SocketChannels::privateUser(u"99"), false},
                      UnaskedConfirmationCase{"a_room_never_joined",
                                              SocketChannels::presenceChat(u"elsewhere"), false},
                      UnaskedConfirmationCase{"a_room_released_before", kRoomChannel, true}),
    test::CaseName{});

TEST_F(ReverbFixture, CheckWhisperIsAnsweredOnTheSameChannel)
{
    // Makes the fake server reply to a whisper. The reply is recorded under the whisper's own
    // event name, so question and answer share both the event and the channel.
    m_service.pusher().setCheckResponder(
        [](const test::FakeClientEvent &event) -> std::optional<QJsonValue> {
            return QJsonObject{{u"need_to_sync"_s, true}, {u"echo"_s, event.event}};
        });
    connectNow();
    QList<QJsonValue> answers;
    auto subscription = runTask(m_reverb->subscribeWithAutoReconnect(
        kUserChannel, recordInto(answers, u"client-note-check"_s)));
    ASSERT_TRUE(confirmed(kUserChannel));
    ASSERT_TRUE(m_reverb->sendClientEvent(kUserChannel, QJsonObject{{u"since"_s, u"x"_s}},
                                          u"client-note-check"_s));
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers.first().toObject().value(u"need_to_sync"_s), QJsonValue(true));
}

} // namespace
} // namespace tavrin
