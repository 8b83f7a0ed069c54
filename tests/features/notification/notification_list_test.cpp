/*
 * Follows the notification list from its requests to the state a screen would show: paging,
 * filtering, reading odd answers, and marking as read. Tests seed the fake store, run a notifier
 * call to its end, then check both the state and the requests that arrived. Where a particular
 * answer is needed, it is scripted in front of the store's routes or the store is told to fail. A
 * gate holds an answer back when the state during a request matters. Across the tests a failure
 * leaves the shown items and counts as they were.
 */
#include "features/notification/notification_fixture.h"

#include "core/async/detached_task.h"
#include "fake_service/fake_gate.h"
#include "support/case_name.h"
#include "support/log_capture.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::FakeAnswer;
using test::FakeGate;
using test::FakeRequest;
using test::FakeResponse;
using test::runTask;
using test::waitUntil;

class NotificationList : public test::NotificationFixture {};

// A key may occur several times, so all its values are collected in the order sent. Decoding first
// lets `event[]` match even when its brackets were percent-encoded.
QStringList queried(const FakeRequest &request, const QString &key)
{
    QStringList values;
    for (const auto &[name, value] : request.query.queryItems(QUrl::FullyDecoded)) {
        if (name == key)
            values << value;
    }
    return values;
}

TEST_F(NotificationList, PagesOfThirtyNewestFirstThenTheRest)
{
    seed(45);
    runTask(list().load());
    // 45 items make one full page of 30 and a second of 15.
    EXPECT_EQ(listState().items.size(), 30);
    EXPECT_TRUE(listState().hasMore);
    EXPECT_EQ(listState().total, 45);
    EXPECT_GT(listState().items.first().createdAt, listState().items.last().createdAt);
    const std::optional<FakeRequest> sent = m_service.lastRequest("GET", u"/notification/list"_s);
    ASSERT_TRUE(sent.has_value());
    const FakeRequest &first = *sent;
    EXPECT_EQ(queried(first, u"page"_s), QStringList{u"1"_s});
    EXPECT_EQ(queried(first, u"per_page"_s), QStringList{u"30"_s});
    // Without a filter the key is left out altogether.
    EXPECT_TRUE(queried(first, u"event[]"_s).isEmpty());

    runTask(list().loadMore());
    EXPECT_EQ(listState().items.size(), 45);
    EXPECT_FALSE(listState().hasMore);
    runTask(list().loadMore()); // nothing further to ask for
    // Three calls but two requests: the last one stops at `hasMore` being false.
    EXPECT_EQ(m_service.requests("GET", u"/notification/list"_s).size(), 2);
}

TEST_F(NotificationList, TheFilterGoesOutAsRepeatedEventKeys)
{
    seed(3, u"user_mentioned"_s);
    seed(2, u"message_buzzed"_s);
    // The filter is set before the load, which picks it up by itself; nothing is passed to load().
    m_container->read(notificationFilterProvider.notifier())
        .apply({u"user_mentioned"_s, u"calendar_reminder"_s});
    runTask(list().load());
    const std::optional<FakeRequest> sent = m_service.lastRequest("GET", u"/notification/list"_s);
    ASSERT_TRUE(sent.has_value());
    const FakeRequest &request = *sent;
    EXPECT_EQ(queried(request, u"event[]"_s),
              (QStringList{u"user_mentioned"_s, u"calendar_reminder"_s}));
    // Three mentions match, the two buzzes are filtered out, and no reminder was seeded.
    EXPECT_EQ(listState().items.size(), 3);
}

TEST_F(NotificationList, ANextPageUnderAnotherFilterStartsAgainAtPageOne)
{
    // Forty of each, so there is a next page to ask for before the change and a full first page
    // after it.
    seed(40, u"user_mentioned"_s);
    seed(40, u"message_buzzed"_s);
    runTask(list().load());
    ASSERT_TRUE(listState().hasMore);
    // The filter changed without a reload (as a stored filter from elsewhere
    // would): the shown pages are of the old one, so the next page is not
    // appended to them.
    m_container->read(notificationFilterProvider.notifier()).apply({u"message_buzzed"_s});
    runTask(list().loadMore());
    const std::optional<FakeRequest> sent = m_service.lastRequest("GET", u"/notification/list"_s);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(queried(*sent, u"page"_s), QStringList{u"1"_s});
    EXPECT_EQ(queried(*sent, u"event[]"_s), QStringList{u"message_buzzed"_s});
    // 30 rather than 60: the answer replaced the old pages.
    EXPECT_EQ(listState().items.size(), 30);
    EXPECT_TRUE(std::all_of(
        listState().items.begin(), listState().items.end(),
        [](const NotificationItem &item) { return item.type == NotificationType::messageBuzzed; }));
}

// The list arrives in every shape the service has used, and a row that cannot
// be read costs that row only.
struct ShapeCase {
    // `body` is sent to the client byte for byte as JSON, and `items` is how many rows should
    // survive.
    const char *name;
    const char *body;
    int items;
};

class ListShapes
    : public test::NotificationFixture
    , public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ListShapes, AreRead)
{
    m_service.script("GET", u"/notification/list"_s,
                     FakeResponse::raw(200, GetParam().body, "application/json"));
    runTask(list().load());
    EXPECT_FALSE(listState().error.has_value());
    EXPECT_EQ(listState().items.size(), GetParam().items);
}

// An id alone is enough for a row to count; the event may be missing. Entries that are not objects
// are dropped, so one of three remains in textsAndNumbersSkipped. A time far beyond any date costs
// neither its row nor the page, so both rows stay.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ListShapes,
    ::testing::Values(
        ShapeCase{"bareList", R"([{"id":"a","event":"user_mentioned"},{"id":"b"}])", 2},
        ShapeCase{"underData", R"({"data":[{"id":"a"}],"meta":{"current_page":1,"last_page":1}})",
                  1},
        ShapeCase{"underDataTwice", R"({"data":{"data":[{"id":"a"},{"id":"b"}]}})", 2},
        ShapeCase{"underNotifications", R"({"notifications":[{"id":"a"}]})", 1},
        ShapeCase{"textsAndNumbersSkipped", R"({"data":["x",{"id":"a"},3]})", 1},
        ShapeCase{
            "outOfRangeTimeKeepsThePage",
            R"({"data":[{"id":"a","created_at":1e300},{"id":"b","created_at":"2026-01-05T09:00:00Z"}]})",
            2}),
    test::CaseName{});

TEST_F(NotificationList, AnAnswerWithoutAListIsAnErrorAndKeepsWhatIsShown)
{
    seed(2);
    runTask(list().load());
    ASSERT_EQ(listState().items.size(), 2);
    // Valid JSON with status 200, but `data` holds text where a list belongs.
    m_service.script("GET", u"/notification/list"_s,
                     FakeResponse::json(QJsonObject{{u"data"_s, u"nothing"_s}}));
    runTask(list().load());
    EXPECT_EQ(listState().error, u"Failed to fetch notifications"_s);
    EXPECT_EQ(listState().items.size(), 2);

    m_service.script("GET", u"/notification/list"_s, FakeResponse::message(500, u"down"_s));
    // The serial tells a newly reported error from an earlier one, which the error text alone
    // could not.
    const quint64 serial = listState().errorSerial;
    runTask(list().load(true)); // a quiet reload says nothing
    EXPECT_EQ(listState().errorSerial, serial);
    EXPECT_EQ(listState().items.size(), 2);
}

TEST_F(NotificationList, AFailedNextPageWaitsForRetry)
{
    seed(35);
    runTask(list().load());
    // A scripted answer serves one request. The retry further down therefore reaches the store
    // again and succeeds.
    m_service.script("GET", u"/notification/list"_s, FakeResponse::message(500, u"down"_s));
    runTask(list().loadMore());
    EXPECT_TRUE(listState().loadMoreError.has_value());
    EXPECT_EQ(listState().items.size(), 30);
    runTask(list().loadMore()); // blocked until retried
    // The first page and the failed second one; the blocked call sent nothing.
    EXPECT_EQ(m_service.requests("GET", u"/notification/list"_s).size(), 2);
    runTask(list().retryLoadMore());
    EXPECT_FALSE(listState().loadMoreError.has_value());
    // The retry appends the remaining 5 to the 30 already shown.
    EXPECT_EQ(listState().items.size(), 35);
}

TEST_F(NotificationList, MarkingOneReadWaitsForTheServiceAndAFailureChangesNothing)
{
    seed(2);
    runTask(list().load());
    runTask(list().loadUnreadCount());
    ASSERT_EQ(listState().unreadCount, 2);
    const QString id = listState().items.first().id;

    // The gate holds the answer before its headers, which gives a moment when the request has
    // arrived but its outcome is unknown.
    FakeGate gate;
    m_service.script("POST", u"/notification/%1/read"_s.arg(id),
                     FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::raw(204, {})));
    // The task is kept, not run to its end, so the state can be looked at while the request is
    // held.
    auto marking = list().markAsRead(id);
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    // Nothing is marked ahead of the answer, so a failure has nothing to undo.
    EXPECT_FALSE(listState().items.first().isRead);
    EXPECT_EQ(listState().unreadCount, 2);
    startDetached(list().markAsRead(id)); // the same id twice at once: one request
    gate.release();
    runTask(std::move(marking));
    EXPECT_TRUE(listState().items.first().isRead);
    // Down by one from 2, even though the method was called twice.
    EXPECT_EQ(listState().unreadCount, 1);
    EXPECT_EQ(m_service.requests("POST", u"/notification/%1/read"_s.arg(id)).size(), 1);

    runTask(list().markAsRead(id)); // already read: nothing is sent
    EXPECT_EQ(m_service.requests("POST", u"/notification/%1/read"_s.arg(id)).size(), 1);

    m_store->failingMarkReads = 1;
    // A copy, because the list it comes from may change during the call. It is the one item still
    // unread.
    const NotificationItem other = listState().items.last();
    runTask(list().markAsRead(other.id));
    EXPECT_FALSE(listState().items.last().isRead);
    EXPECT_EQ(listState().unreadCount, 1);
    EXPECT_TRUE(listState().error.has_value());
}

TEST_F(NotificationList, MarkingAllReadWaitsForTheService)
{
    seed(3);
    runTask(list().load());
    runTask(list().loadUnreadCount());
    m_store->failingMarkReads = 1;
    runTask(list().markAllAsRead());
    // The flag has to drop after a failure too, or the list would look busy for good.
    EXPECT_FALSE(listState().isMarkingAllRead);
    EXPECT_EQ(listState().unreadCount, 3);
    EXPECT_TRUE(std::none_of(listState().items.begin(), listState().items.end(),
                             [](const NotificationItem &item) { return item.isRead; }));

    FakeGate gate;
    m_service.script("POST", u"/notification/read-all"_s,
                     FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::raw(204, {})));
    auto marking = list().markAllAsRead();
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    // Only the flag changes while the request is held; the count and the items wait for the
    // answer.
    EXPECT_TRUE(listState().isMarkingAllRead);
    EXPECT_EQ(listState().unreadCount, 3);
    gate.release();
    runTask(std::move(marking));
    EXPECT_EQ(listState().unreadCount, 0);
    EXPECT_TRUE(std::all_of(listState().items.begin(), listState().items.end(),
                            [](const NotificationItem &item) { return item.isRead; }));
}

TEST_F(NotificationList, TheCountAndTheEventsAreReadTolerantly)
{
    seed(12);
    // The service may send the count as text, and it still has to be read as 12.
    m_store->countAsText = true;
    runTask(list().loadUnreadCount());
    EXPECT_EQ(listState().unreadCount, 12);

    m_service.script("GET", u"/notification/unread-count"_s,
                     FakeResponse::json(QJsonObject{{u"unread"_s, 3}}));
    runTask(list().loadUnreadCount()); // unreadable: the count stays
    EXPECT_EQ(listState().unreadCount, 12);

    // The row with an empty event code is dropped. The one without a title stays with an empty
    // label, which the fallback label can fill in later.
    m_store->availableEvents = QJsonArray{QJsonObject{{u"event"_s, u""_s}, {u"title"_s, u"x"_s}},
                                          QJsonObject{{u"event"_s, u"user_mentioned"_s}}};
    const auto events = runTask(m_container->future(notificationAvailableEventsProvider));
    ASSERT_TRUE(events.isSuccess());
    EXPECT_EQ(*events.data(), (QList<NotificationEvent>{{u"user_mentioned"_s, QString()}}));
}

TEST_F(NotificationList, AnEventsRowOfTheWrongKindFailsTheCall)
{
    // A title of the wrong type fails the whole call, whereas a missing title is accepted and an
    // unreadable row in the notification list is merely skipped.
    m_store->availableEvents =
        QJsonArray{QJsonObject{{u"event"_s, u"user_mentioned"_s}, {u"title"_s, 5}}};
    const auto events = runTask(m_container->future(notificationAvailableEventsProvider));
    ASSERT_TRUE(events.isFailure());
    EXPECT_EQ(events.failure()->message, u"Failed to fetch available notification events"_s);
}

} // namespace
} // namespace tavrin
