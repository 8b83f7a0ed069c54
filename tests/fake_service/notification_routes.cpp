/*
 * Answers a fake service's notification requests from one in-memory list and sends the matching
 * live events. The route handlers share the store and read its fields on each request, so changing
 * the list shape or the failure count takes effect after the routes are installed. New records
 * enter the list through the store's add, called by the seed and by the storm. The push functions
 * only trigger channel events and leave the store alone, so a caller that wants the list and the
 * live events to agree adds first and pushes second, as the storm does.
 */
#include "fake_service/notification_routes.h"

#include "core/time/clock.h"
#include "core/time/timer_handle.h"

#include <QUrlQuery>

#include <algorithm>
#include <chrono>
#include <list>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// A storm's pace: 100 events a second.
constexpr std::chrono::milliseconds kStormGap{10};

// Both push functions build their channel here, so a user's notifications and unread counts arrive
// on the same one.
QString userChannel(const QString &userId)
{
    return u"private-App.Models.User."_s + userId;
}

// Cuts one page out of rows that are already filtered, so "total" and "last_page" describe the
// filtered list. Pages count from 1, and perPage must be above zero because it is a divisor.
QJsonObject pageAnswer(const QList<QJsonObject> &rows, int page, int perPage,
                       FakeNotificationShape shape)
{
    const int total = int(rows.size());
    // Rounds up: 65 rows at 30 a page give (65 + 29) / 30 = 3. An empty list still reports one
    // page.
    const int lastPage = std::max(1, (total + perPage - 1) / perPage);
    QJsonArray data;
    // Page 3 of 65 rows at 30 covers indexes 60 to 64. A page past the end starts beyond the
    // total, so the loop does not run and the answer holds an empty array, not an error.
    for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i)
        data.append(rows.at(i));
    const QJsonObject meta{{u"current_page"_s, page},
                           {u"last_page"_s, lastPage},
                           {u"per_page"_s, perPage},
                           {u"total"_s, total}};
    // Only the place of the rows differs; "meta" stays at the top level in all three shapes, also
    // where the rows are nested.
    switch (shape) {
    case FakeNotificationShape::wrapped: return {{u"data"_s, data}, {u"meta"_s, meta}};
    case FakeNotificationShape::nestedData:
        return {{u"data"_s, QJsonObject{{u"data"_s, data}}}, {u"meta"_s, meta}};
    case FakeNotificationShape::bare: return {{u"notifications"_s, data}, {u"meta"_s, meta}};
    }
    // Reached only by a value outside the enum, as each enumerator returns above.
    return {};
}

} // namespace

QJsonObject FakeNotificationStore::add(const QString &event, const QString &createdAt,
                                       const QJsonObject &fields)
{
    QJsonObject notification{{u"id"_s, u"n%1"_s.arg(m_nextId++)},
                             {u"event"_s, event},
                             {u"created_at"_s, createdAt},
                             {u"is_read"_s, false},
                             {u"meta"_s, QJsonObject()}};
    // The merge is shallow and the given fields win: a "meta" in fields replaces the empty one as
    // a whole. A "created_at" given here must equal the argument, because the place in the list is
    // searched with the argument.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        notification.insert(it.key(), it.value());
    // Newest first, as the service lists them. Only this inserts, so the list
    // stays in that order and the place is found by halves: the development
    // seed adds thousands, oldest last.
    const auto at = std::partition_point(
        notifications.begin(), notifications.end(), [&createdAt](const QJsonObject &listed) {
            // Compares text, which follows time only while the stamps share one format and zone.
            // Equal stamps count as newer, so the new row goes behind them: adding 11:00 to 12:00,
            // 11:00, 10:00 yields index 2.
            return !(listed.value(u"created_at"_s).toString() < createdAt);
        });
    notifications.insert(at, notification);
    return notification;
}

// Counted afresh on each call, so no counter has to follow the mark-read routes. A row without
// "is_read" counts as unread.
int FakeNotificationStore::unreadCount() const
{
    return int(std::count_if(notifications.begin(), notifications.end(),
                             [](const QJsonObject &n) { return !n.value(u"is_read"_s).toBool(); }));
}

// False also stands for an id that is not in the list, so it does not prove that the notification
// exists.
bool FakeNotificationStore::isRead(const QString &id) const
{
    for (const QJsonObject &n : notifications) {
        if (n.value(u"id"_s).toString() == id)
            return n.value(u"is_read"_s).toBool();
    }
    return false;
}

// Only builds the array; the available-events route shows it once the caller has assigned it to
// the store's availableEvents.
QJsonArray FakeNotificationStore::everyGroupsEvents()
{
    QJsonArray events;
    for (const auto &[code, title] : std::initializer_list<std::pair<QString, QString>>{
             {u"new_member_joined_company"_s, u"Member joined"_s},
             {u"conversation_invitation"_s, u"Invitation sent"_s},
             {u"direct_chat_external_invitation"_s, u"Direct chat invitation"_s},
             {u"user_mentioned"_s, u"Mentioned"_s},
             {u"message_replied"_s, u"Reply"_s},
             {u"message_buzzed"_s, u"Buzz"_s},
             {u"company_memory_received"_s, u"Announcement"_s},
             {u"work_request_decided"_s, u"Ticket decided"_s},
             {u"calendar_reminder"_s, u"Calendar reminder"_s},
             {u"some_new_event"_s, QString()}})
        events.append(QJsonObject{{u"event"_s, code}, {u"title"_s, title}});
    return events;
}

void seedFakeNotifications(FakeNotificationStore &store, int count, const QDateTime &now)
{
    static const QStringList codes{u"comment_created"_s,
                                   u"task_assigned"_s,
                                   u"user_mentioned"_s,
                                   u"private_message_received"_s,
                                   u"message_replied"_s,
                                   u"message_commented"_s,
                                   u"message_reacted"_s,
                                   u"message_buzzed"_s,
                                   u"new_member_joined_company"_s,
                                   u"new_member_joined_conversation"_s,
                                   u"conversation_invitation"_s,
                                   u"conversation_invitation_accepted"_s,
                                   u"conversation_external_invitation"_s,
                                   u"direct_chat_external_invitation"_s,
                                   u"calendar_reminder"_s,
                                   u"company_memory_received"_s,
                                   u"work_request_awaiting_decision"_s,
                                   u"work_request_status_changed"_s,
                                   u"work_request_decided"_s,
                                   u"work_request_task_assigned"_s,
                                   u"some_new_event"_s};
    const QJsonObject person{{u"name"_s, u"Aye Aye"_s}};
    const QJsonObject conversation{{u"slug"_s, u"general"_s}, {u"name"_s, u"General"_s}};
    // 64-bit, so that the product with the index below is computed in 64 bits: 2,592,000 seconds
    // times an index of 1,000 already exceeds a 32-bit int.
    const qint64 span = 30LL * 24 * 3600;
    store.notifications.reserve(store.notifications.size() + count);
    for (int i = 0; i < count; ++i) {
        // Goes round the 21 codes, so a count below 21 leaves some out and index 21 starts again
        // with the first.
        const QString code = codes.at(i % codes.size());
        // Steps back evenly from now: with a count of 3 the rows lie 0, 10 and 20 days back. The
        // full 30 days are not reached, since the index stays below the count.
        const QDateTime at = now.addSecs(-(span * i) / std::max(1, count));
        // One meta serves every code: it carries the union of the keys, so each type finds its own
        // and the rest are surplus.
        QJsonObject meta{{u"conversation"_s, conversation},
                         {u"replied_by"_s, person},
                         {u"commented_by"_s, person},
                         {u"reacted_by"_s, person},
                         {u"react_type"_s, u"like"_s},
                         {u"buzzed_by"_s, person},
                         {u"sender"_s, person},
                         {u"mentioned_by"_s, person},
                         {u"message_id"_s, u"m%1"_s.arg(i + 1)},
                         {u"preview"_s, u"Update %1"_s.arg(i + 1)},
                         {u"user_name"_s, u"Bo Bo"_s},
                         {u"inviter_name"_s, u"Aye Aye"_s},
                         {u"company_name"_s, u"Partner Co"_s},
                         {u"conversation_name"_s, u"General"_s},
                         {u"title"_s, u"Item %1"_s.arg(i + 1)},
                         {u"location"_s, u"Room 2"_s},
                         {u"event_id"_s, u"e%1"_s.arg(i + 1)},
                         {u"starts_at"_s, at.addDays(1).toString(Qt::ISODate)},
                         {u"memory_id"_s, u"mem%1"_s.arg(i + 1)},
                         {u"work_request_id"_s, u"w%1"_s.arg(i + 1)},
                         {u"task_id"_s, u"t%1"_s.arg(i + 1)},
                         {u"tracking_code"_s, u"T-%1"_s.arg(i + 1)},
                         {u"board_status"_s, u"in_progress"_s},
                         {u"verb"_s, u"approve"_s},
                         {u"author"_s, person}};
        // Indexes 0, 10, 20 and so on stay unread, so 25 rows give 3 unread. As 10 and 21 share no
        // factor, the unread rows move through all the codes over 210 rows.
        QJsonObject fields{{u"meta"_s, meta}, {u"is_read"_s, i % 10 != 0}};
        // Matches two of the codes, the conversation and the direct chat external invitation; the
        // other rows carry no "action_url".
        if (code.contains(u"external_invitation"_s))
            fields.insert(u"action_url"_s, u"https://example.test/invite/%1"_s.arg(i + 1));
        // Stamps are written in UTC so that they compare correctly as text. Each row is older than
        // the one before, so in an empty store every add lands at the end.
        store.add(code, at.toUTC().toString(Qt::ISODate), fields);
    }
}

void installNotificationRoutes(FakeService &service, std::shared_ptr<FakeNotificationStore> store,
                               Clock *clock)
{
    if (!clock)
        clock = &systemClock();
    service.route("GET", u"/notification/list"_s, [store](const FakeRequest &request) {
        QStringList events;
        // Full decoding lets a name sent with percent-encoded brackets match "event[]". Each
        // repeated item adds one code to the filter.
        for (const auto &[name, value] : request.query.queryItems(QUrl::FullyDecoded)) {
            if (name == u"event[]"_s)
                events.append(value);
        }
        QList<QJsonObject> rows;
        for (const QJsonObject &n : store->notifications) {
            // No filter means all events. Only the stored code is lowered, so an upper-case record
            // is found by a lower-case filter, while the filter values must arrive in lower case.
            if (events.isEmpty() || events.contains(n.value(u"event"_s).toString().toLower()))
                rows.append(n);
        }
        return FakeResponse::json(pageAnswer(rows, positiveQuery(request.query, u"page"_s, 1),
                                             positiveQuery(request.query, u"per_page"_s, 30),
                                             store->listShape));
    });
    service.route("POST", u"/notification/{notification}/read"_s,
                  [store](const FakeRequest &request) {
                      // Checked before the id is looked up, so a request for an unknown id also
                      // uses up one planned failure.
                      if (store->failingMarkReads > 0) {
                          --store->failingMarkReads;
                          return FakeResponse::message(500, u"Server Error"_s);
                      }
                      const QString id = request.params.value(u"notification"_s);
                      for (QJsonObject &n : store->notifications) {
                          if (n.value(u"id"_s).toString() == id) {
                              // Changes the stored object through the reference, so the next list
                              // and count see it. Marking a read notification again gives 204 too.
                              n.insert(u"is_read"_s, true);
                              return FakeResponse::raw(204, {});
                          }
                      }
                      return FakeResponse::notFound();
                  });
    service.route("POST", u"/notification/read-all"_s, [store](const FakeRequest &) {
        // Draws on the same counter as the single mark-read: with 2 planned failures, one request
        // to each route uses both. A failed request leaves every notification as it was.
        if (store->failingMarkReads > 0) {
            --store->failingMarkReads;
            return FakeResponse::message(500, u"Server Error"_s);
        }
        for (QJsonObject &n : store->notifications)
            n.insert(u"is_read"_s, true);
        return FakeResponse::json(QJsonObject{{u"message"_s, u"done"_s}});
    });
    service.route("GET", u"/notification/available-events"_s, [store](const FakeRequest &) {
        return FakeResponse::json(QJsonObject{{u"data"_s, store->availableEvents}});
    });
    service.route("GET", u"/notification/unread-count"_s, [store](const FakeRequest &) {
        const int count = store->unreadCount();
        // The text form affects this answer only; pushed counts choose theirs through their own
        // argument.
        const QJsonValue value =
            store->countAsText ? QJsonValue(QString::number(count)) : QJsonValue(count);
        return FakeResponse::json(
            QJsonObject{{u"data"_s, QJsonObject{{u"unread_count"_s, value}}}});
    });
    // Storms still running; each removes itself once it sent its last event.
    auto storms = std::make_shared<std::list<TimerHandle>>();
    service.api().route(
        "POST", u"/_control/notification-storm"_s,
        [&service, store, clock, storms](const FakeRequest &request) {
            const QJsonObject body = request.json();
            const QString user = body.value(u"user"_s).toString();
            // A missing or non-integer count becomes 100, 0 becomes 1 and 5000 becomes 1000, so a
            // storm has at least one event and always reaches its end.
            const int count = std::clamp(body.value(u"count"_s).toInt(100), 1, 1000);
            // Shared because the timer gets its own copy of the lambda: the direct call below and
            // the timer's calls must advance the same number.
            auto sent = std::make_shared<int>(0);
            // The empty handle is placed first so that the lambda can capture its position. List
            // iterators stay valid while other storms come and go, which a vector's would not.
            const auto running = storms->emplace(storms->end());
            // One event at a time, 100 a second as a busy service sends them;
            // the count follows the last one.
            const auto pushOne = [&service, store, clock, storms, running, user, count, sent] {
                const QString now = clock->now().toDateTime().toUTC().toString(Qt::ISODateWithMs);
                // Raised before use, so previews run from "Event 1" to the count and the test
                // below ends the storm on exactly the last event.
                ++*sent;
                const QJsonObject n = store->add(
                    u"message_replied"_s, now,
                    {{u"meta"_s,
                      QJsonObject{{u"replied_by"_s, QJsonObject{{u"name"_s, u"Storm"_s}}},
                                  {u"preview"_s, u"Event %1"_s.arg(*sent)}}}});
                pushFakeNotification(service, user, n);
                if (*sent < count)
                    return;
                // Counts the whole store, so unread notifications from before the storm are
                // included.
                pushFakeUnreadCount(service, user, store->unreadCount());
                storms->erase(running); // the timer's own handle, last
            };
            *running = clock->startRepeating(kStormGap, pushOne);
            // Must follow the assignment above: with a count of 1 this call already erases the
            // list entry, and assigning the handle afterwards would write to a destroyed element.
            // For 3 events the sends fall at about 0, 10 and 20 ms, the last one followed by the
            // count.
            pushOne();
            return FakeResponse::json(QJsonObject{
                {u"queued"_s, count}, {u"per_second"_s, 1000 / int(kStormGap.count())}});
        });
}

void pushFakeNotification(FakeService &service, const QString &userId,
                          const QJsonObject &notification, FakeNotificationShape shape)
{
    // The shape is chosen for each call and is independent of the store's listShape, so live
    // events and list answers can be wrapped differently.
    QJsonObject payload;
    switch (shape) {
    case FakeNotificationShape::wrapped: payload = {{u"notification"_s, notification}}; break;
    case FakeNotificationShape::nestedData: payload = {{u"data"_s, notification}}; break;
    case FakeNotificationShape::bare: payload = notification; break;
    }
    service.pusher().trigger(userChannel(userId), u"NotificationCreated"_s, payload);
}

// Sends the number it is given without looking at a store, so any count can be announced.
void pushFakeUnreadCount(FakeService &service, const QString &userId, int count, bool asText)
{
    const QJsonValue value = asText ? QJsonValue(QString::number(count)) : QJsonValue(count);
    service.pusher().trigger(userChannel(userId), u"NotificationUnreadCountUpdated"_s,
                             QJsonObject{{u"unread_count"_s, value}});
}

} // namespace tavrin::test
