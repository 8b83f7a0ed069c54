/*
 * Drives live notifications against a fake service: events pushed on the session user's private
 * channel reach the list, popup, unread count and sound, which the tests then inspect. Set-up
 * connects the session, waits for the socket router to start and binds a marker event on the same
 * channel. settle() sends that marker and waits for it, so checks placed after it see the finished
 * state. Time is a test clock moved by hand, which governs reconnection, the sound interval and
 * the pace of the storms. The last test calls the list's handler directly in order to time it.
 */
#include "features/notification/notification_fixture.h"

#include "features/notification/data/notification_socket_router.h"

#include "support/log_capture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::FakeNotificationShape;
using test::runTask;
using test::waitUntil;

const QString kChannel = SocketChannels::privateUser(test::kSessionUser);

class NotificationLive : public test::NotificationFixture {
protected:
    void SetUp() override
    {
        NotificationFixture::SetUp();
        connectSession();
        const auto started =
            runTask(m_container->future(notificationSocketProvider(test::kSessionUser)));
        ASSERT_TRUE(started.isSuccess());
        ASSERT_TRUE(userChannelConfirmed());
        // Bound only once the channel is confirmed, because a marker sent before the subscription
        // stands would not reach this client and settle() would wait in vain.
        m_marker = reverb().bindOnly(
            kChannel, {{u"Marker"_s, SocketHandler([this](const QJsonValue &) { ++m_markers; })}});
    }

    void TearDown() override
    {
        // The marker's handler captures this fixture, so it is released before the base class
        // takes its parts down.
        m_marker.dispose(false);
        NotificationFixture::TearDown();
    }

    // Everything sent before returns has been handled.
    void settle()
    {
        // Works because the channel delivers in order: once the marker is counted, whatever was
        // triggered earlier has been through its handlers. The count is read after the trigger, so
        // the marker must be handled later, while waitUntil runs, and not inside trigger() itself.
        m_service.pusher().trigger(kChannel, u"Marker"_s, QJsonObject());
        const int before = m_markers;
        ASSERT_TRUE(waitUntil([&] { return m_markers > before; }));
    }

    QJsonObject reply(const QString &id)
    {
        return QJsonObject{
            {u"id"_s, id},
            {u"event"_s, u"message_replied"_s},
            {u"created_at"_s, u"2026-01-05T12:00:00Z"_s},
            {u"meta"_s, QJsonObject{{u"replied_by"_s, QJsonObject{{u"name"_s, u"Ko"_s}}}}}};
    }

    int m_markers = 0;
    ReverbChannelSubscription m_marker;
};

TEST_F(NotificationLive, EveryPayloadShapeArrivesAndShowsItsPopup)
{
    // Four payloads go out and three are listed: one wrapped in "notification", one wrapped in
    // "data" and one bare. The plain string carries no fields and adds nothing.
    m_service.pusher().trigger(kChannel, u"NotificationCreated"_s,
                               QJsonObject{{u"notification"_s, reply(u"a"_s)}});
    m_service.pusher().trigger(kChannel, u"NotificationCreated"_s,
                               QJsonObject{{u"data"_s, reply(u"b"_s)}});
    QJsonObject upper = reply(u"c"_s);
    upper.insert(u"event"_s, u"USER_MENTIONED"_s);
    m_service.pusher().trigger(kChannel, u"NotificationCreated"_s, upper);
    m_service.pusher().trigger(kChannel, u"NotificationCreated"_s, QJsonValue(u"not an object"_s));
    settle();
    ASSERT_EQ(listState().items.size(), 3);
    // New arrivals go to the front, so c, sent last, is at 0 and a, sent first, at 2.
    EXPECT_EQ(listState().items.at(0).id, u"c"_s);
    EXPECT_EQ(listState().items.at(0).type, NotificationType::mention);
    EXPECT_EQ(listState().items.at(1).id, u"b"_s);
    EXPECT_EQ(listState().items.at(2).title, u"Ko replied"_s);
    EXPECT_EQ(popup()->id, u"c"_s);
    EXPECT_EQ(m_sounds, 1); // three within one instant: one sound
}

TEST_F(NotificationLive, ADuplicateIdNeitherShowsNorSoundsTwice)
{
    test::pushFakeNotification(m_service, test::kSessionUser, reply(u"a"_s));
    settle();
    ASSERT_TRUE(popup().has_value());
    // The first popup has to be gone, or the check below could not tell it from one raised by the
    // second arrival.
    runTask(m_container->read(notificationPopupProvider.notifier()).dismissAndMarkRead(u"a"_s));
    // Three seconds take the clock past the two-second sound interval, so silence on the second
    // arrival comes from the repeated id and not from the interval.
    m_clock.advance(3s);
    test::pushFakeNotification(m_service, test::kSessionUser, reply(u"a"_s),
                               FakeNotificationShape::bare);
    settle();
    EXPECT_EQ(listState().items.size(), 1);
    EXPECT_FALSE(popup().has_value());
    EXPECT_EQ(m_sounds, 1);
}

TEST_F(NotificationLive, WithoutAnIdItIsListedButNoPopupShows)
{
    QJsonObject anonymous = reply(u"x"_s);
    anonymous.remove(u"id"_s);
    test::pushFakeNotification(m_service, test::kSessionUser, anonymous);
    // Without an id the second cannot be matched to the first, so two identical payloads make two
    // entries.
    test::pushFakeNotification(m_service, test::kSessionUser, anonymous);
    settle();
    EXPECT_EQ(listState().items.size(), 2);
    EXPECT_FALSE(popup().has_value());
    EXPECT_EQ(m_sounds, 0);
}

TEST_F(NotificationLive, TheBadgeFollowsTheCountEvent)
{
    test::pushFakeUnreadCount(m_service, test::kSessionUser, 12, true);
    settle();
    EXPECT_EQ(m_container->read(notificationUnreadCountProvider), 12);
    test::pushFakeUnreadCount(m_service, test::kSessionUser, 4);
    // A count event lacking the expected key leaves 4 in place; it neither resets the badge nor
    // takes the 1 from the other key.
    m_service.pusher().trigger(kChannel, u"NotificationUnreadCountUpdated"_s,
                               QJsonObject{{u"other"_s, 1}});
    settle();
    EXPECT_EQ(m_container->read(notificationUnreadCountProvider), 4);
}

TEST_F(NotificationLive, AReconnectionRereadsTheCountQuietly)
{
    // Read once when the router starts.
    ASSERT_TRUE(waitUntil(
        [&] { return m_service.requests("GET", u"/notification/unread-count"_s).size() == 1; }));
    seed(6);
    m_service.pusher().dropAllConnections();
    // The drop must be noticed before the clock moves: until then isConnected() still reports the
    // old connection, and the wait for the new one would pass at once.
    ASSERT_TRUE(waitUntil([&] { return !reverb().isConnected(); }));
    m_clock.advance(3s);
    ASSERT_TRUE(waitUntil([&] { return reverb().isConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return listState().unreadCount == 6; }));
    // The centre is not shown: the list itself was not asked for.
    EXPECT_TRUE(m_service.requests("GET", u"/notification/list"_s).isEmpty());
    EXPECT_FALSE(listState().isLoading);
}

// The centre is on screen: a reconnection also re-reads the first page,
// quietly. What is shown stays until the answer arrives; a failed re-read
// keeps it and says nothing.
class NotificationLiveCentreShown : public NotificationLive {
protected:
    std::vector<Override> moreOverrides() override
    {
        return {notificationCentreShownProvider.overrideWithValue(true)};
    }

    void reconnect()
    {
        m_service.pusher().dropAllConnections();
        ASSERT_TRUE(waitUntil([&] { return !reverb().isConnected(); }));
        m_clock.advance(6s); // past the back-off and the 5 s between reconnect calls
        ASSERT_TRUE(waitUntil([&] { return reverb().isConnected(); }));
    }
};

TEST_F(NotificationLiveCentreShown, AReconnectionRereadsThePageKeepingWhatIsShownMeanwhile)
{
    seed(3);
    runTask(list().load());
    ASSERT_EQ(listState().items.size(), 3);
    const QList<NotificationItem> shown = listState().items;

    // The service now holds one more; its answer waits at the gate.
    QJsonArray page;
    for (const QJsonObject &stored : std::as_const(m_store->notifications))
        page.append(stored);
    page.prepend(reply(u"fresh"_s));
    test::FakeGate gate;
    m_service.script("GET", u"/notification/list"_s,
                     test::FakeAnswer::stallBeforeHeaders(
                         &gate, test::FakeResponse::json(
                                    QJsonObject{{u"data"_s, page},
                                                {u"meta"_s, QJsonObject{{u"current_page"_s, 1},
                                                                        {u"last_page"_s, 1},
                                                                        {u"total"_s, 4}}}})));
    const qsizetype countsBefore =
        m_service.requests("GET", u"/notification/unread-count"_s).size();
    reconnect();
    // One held answer proves that the re-read is under way; without this wait the checks below
    // could pass before any request was made.
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    EXPECT_EQ(listState().items, shown);
    EXPECT_FALSE(listState().isLoading);
    EXPECT_FALSE(listState().error.has_value());
    ASSERT_TRUE(waitUntil([&] {
        return m_service.requests("GET", u"/notification/unread-count"_s).size() > countsBefore;
    }));

    gate.release();
    ASSERT_TRUE(waitUntil([&] { return listState().items.size() == 4; }));
    EXPECT_EQ(listState().items.at(0).id, u"fresh"_s);
    EXPECT_FALSE(listState().isLoading);

    // The next re-read fails: the list, its paging and its error stay as
    // they were, and nothing is added.
    test::LogCapture logs;
    const NotificationListState before = listState();
    m_service.script("GET", u"/notification/list"_s, test::FakeResponse::message(500, u"down"_s));
    reconnect();
    // A quiet failure changes nothing in the list state, so the log line is the sign that the
    // answer has been processed.
    ASSERT_TRUE(waitUntil([&] { return logs.contains(u"load() failed"_s); }));
    // One request from load() and one from each of the two reconnections make three.
    EXPECT_EQ(m_service.requests("GET", u"/notification/list"_s).size(), 3);
    EXPECT_EQ(listState().items, before.items);
    EXPECT_EQ(listState().errorSerial, before.errorSerial);
    EXPECT_FALSE(listState().error.has_value());
    EXPECT_FALSE(listState().isLoading);
    EXPECT_EQ(listState().total, before.total);
}

TEST_F(NotificationLive, GoingAwayReleasesTheChannelAndHidesThePopup)
{
    test::pushFakeNotification(m_service, test::kSessionUser, reply(u"a"_s));
    settle();
    ASSERT_TRUE(popup().has_value());
    m_container->invalidate(notificationSocketProvider(test::kSessionUser));
    // Gives queued events a turn after the provider is invalidated, before the popup is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(popup().has_value());
}

// The storm control of the fake service sends 100 a second on the test's
// clock, the first at once, and the count after the last.
TEST_F(NotificationLive, TheStormControlSendsAHundredASecond)
{
    QNetworkAccessManager network;
    QNetworkRequest request(
        QUrl(m_service.api().origin().toString() + u"/_control/notification-storm"_s));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    QNetworkReply *reply = network.post(
        request,
        QJsonDocument(QJsonObject{{u"user"_s, test::kSessionUser}, {u"count"_s, 250}}).toJson());
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(QJsonDocument::fromJson(reply->readAll()).object().value(u"queued"_s).toInt(), 250);
    reply->deleteLater();
    settle();
    EXPECT_EQ(listState().items.size(), 1);
    // One is listed before the clock moves, and each second adds up to 100: 1 + 100 = 101, then
    // 201, then the remaining 49 make 250. The fourth round shows that nothing follows the last.
    for (const int expected : {101, 201, 250, 250}) {
        m_clock.advance(1s);
        settle();
        EXPECT_EQ(listState().items.size(), expected);
    }
    EXPECT_EQ(listState().unreadCount, 250);
    EXPECT_EQ(m_store->notifications.size(), 250);
}

// A storm: every arrival costs little, the list keeps all of them, the
// pop-up shows the last and the sound plays once per two seconds.
TEST_F(NotificationLive, AStormStaysCheapAndSoundsOncePerTwoSeconds)
{
    seed(30);
    runTask(list().load());
    std::vector<qint64> costs;
    int id = 0;
    for (int second = 0; second < 10; ++second) {
        for (int i = 0; i < 100; ++i) {
            QElapsedTimer timer;
            timer.start();
            // Calls the list without the socket, so the timer covers only the handling of one
            // arrival. Each id is new, as a repeated one would not be added.
            list().handleNotificationCreated(
                QJsonObject{{u"notification"_s, reply(u"s%1"_s.arg(++id))}});
            costs.push_back(timer.nsecsElapsed());
            m_clock.advance(10ms);
        }
    }
    EXPECT_EQ(listState().items.size(), 30 + 1000);
    EXPECT_EQ(popup()->id, u"s1000"_s);
    // The 1000 arrivals are 10 ms apart and run from 0 to 9.99 s, so the sound after the one at 8
    // s would fall due at 10 s, just beyond the last.
    EXPECT_EQ(m_sounds, 5); // at 0, 2, 4, 6 and 8 s
    // Puts the median at its index, 500 of 1000, without sorting the rest. A few slow arrivals on
    // a busy machine do not fail the test, as they could with a maximum or a mean.
    std::nth_element(costs.begin(), costs.begin() + costs.size() / 2, costs.end());
    EXPECT_LT(costs[costs.size() / 2], 1'000'000); // under 1 ms each at the median
}

} // namespace
} // namespace tavrin
