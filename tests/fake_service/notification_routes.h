#pragma once

#include "fake_service/fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavrin {
class Clock;
} // namespace tavrin

namespace tavrin::test {

/// How a list answer or a live event wraps its notification(s).
enum class FakeNotificationShape : quint8 {
    /// {"data": [...], "meta"} / {"notification": {...}}
    wrapped,
    /// {"data": {"data": [...]}} / {"data": {...}}
    nestedData,
    /// {"notifications": [...]} / the object itself
    bare,
};

/// The notifications of one user as the routes serve them, newest first.
class FakeNotificationStore final {
public:
    /// Every notification, newest first.
    QList<QJsonObject> notifications;
    /// The events the filter offers, in the service's order.
    QJsonArray availableEvents;
    FakeNotificationShape listShape = FakeNotificationShape::wrapped;
    /// The unread count is answered as text ("12").
    bool countAsText = false;
    /// The next mark-read (one or all) requests that fail with 500.
    int failingMarkReads = 0;

    /// A notification of `event` (any code, also unknown or upper-case) at
    /// `createdAt` (ISO text), unread, with `fields` merged over the defaults.
    QJsonObject add(const QString &event, const QString &createdAt, const QJsonObject &fields = {});
    [[nodiscard]] int unreadCount() const;
    [[nodiscard]] bool isRead(const QString &id) const;

    /// The events of every group the filter knows, and one it does not.
    [[nodiscard]] static QJsonArray everyGroupsEvents();

private:
    friend void installNotificationRoutes(FakeService &service,
                                          std::shared_ptr<FakeNotificationStore> store,
                                          Clock *clock);
    int m_nextId = 1;
};

/// `count` notifications of every event code the program knows (and one it
/// does not), spread over the 30 days before `now`, a tenth of them unread,
/// with the meta each type's texts are derived from.
void seedFakeNotifications(FakeNotificationStore &store, int count, const QDateTime &now);

/// GET "/notification/list" ("page", "per_page", repeated "event[]") in the
/// store's shape; POST "/notification/{id}/read" (204, 404 for an unknown
/// id) and "/notification/read-all" (200); GET
/// "/notification/available-events" and "/notification/unread-count"
/// ({"data": {"unread_count"}}, as text when the store says so). Under
/// "/_control/": POST "notification-storm" {"user", "count"} pushes that
/// many new notifications (at most 1,000), 100 a second on `clock` (the
/// first at once, the system's clock when none), then the unread count.
void installNotificationRoutes(FakeService &service, std::shared_ptr<FakeNotificationStore> store,
                               Clock *clock = nullptr);

/// "NotificationCreated" to `userId`'s private channel with `notification`
/// wrapped as `shape` says.
void pushFakeNotification(FakeService &service, const QString &userId,
                          const QJsonObject &notification,
                          FakeNotificationShape shape = FakeNotificationShape::wrapped);
/// "NotificationUnreadCountUpdated" with the count as a number or as text.
void pushFakeUnreadCount(FakeService &service, const QString &userId, int count,
                         bool asText = false);

} // namespace tavrin::test
