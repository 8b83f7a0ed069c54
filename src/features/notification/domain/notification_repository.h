#pragma once

#include "core/types/page_meta.h"
#include "core/types/result.h"
#include "features/notification/domain/notification_item.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <variant>

namespace tavrin {

/// One page of the notification list, in the order received.
struct PaginatedNotifications {
    QList<NotificationItem> items;
    PageMeta meta;
    /// How many rows the page held, unreadable ones included.
    qint64 rowCount = 0;

    [[nodiscard]] bool hasNext() const { return meta.hasMorePages(); }
};

/// An event kind the list can be narrowed to: its code and the service's title.
struct NotificationEvent {
    QString event;
    QString title;

    bool operator==(const NotificationEvent &) const = default;
};

/// The user's notifications on the service. Every call completes with a
/// Result whose failure carries the text to show; none throws.
class NotificationRepository {
public:
    static constexpr int kPageSize = 30;

    NotificationRepository() = default;
    NotificationRepository(const NotificationRepository &) = delete;
    NotificationRepository &operator=(const NotificationRepository &) = delete;
    virtual ~NotificationRepository();

    /// `events` empty: every event.
    [[nodiscard]] virtual QCoro::Task<Result<PaginatedNotifications>>
    getNotifications(QStringList events, int page) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<std::monostate>> markAsRead(QString id) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<std::monostate>> markAllAsRead() = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QList<NotificationEvent>>> getAvailableEvents() = 0;
    [[nodiscard]] virtual QCoro::Task<Result<int>> getUnreadCount() = 0;
};

} // namespace tavrin
