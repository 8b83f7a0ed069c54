#pragma once

#include "core/async/alive_guard.h"
#include "core/state/state_notifier.h"
#include "features/notification/domain/notification_item.h"
#include "features/notification/domain/notification_repository.h"

#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

struct NotificationListState {
    bool isLoading = false;
    bool isLoadingMore = false;
    bool isMarkingAllRead = false;
    /// Newest first; live arrivals go to the front.
    QList<NotificationItem> items;
    /// The last failure of a load, a mark-read or a mark-all.
    std::optional<QString> error;
    /// A next page failed: paging waits for retryLoadMore.
    std::optional<QString> loadMoreError;
    int currentPage = 0;
    int lastPage = 1;
    qint64 total = 0;
    bool hasMore = false;
    int unreadCount = 0;
    /// Counts every change of `error`, so the same text failing twice is
    /// told twice.
    quint64 errorSerial = 0;
    /// The last first-page load that was not silent failed: with nothing
    /// listed, the centre shows it with a retry rather than an empty list.
    std::optional<Failure> loadFailure;

    bool operator==(const NotificationListState &) const = default;
};

/// The user's notification list for the signed-in session: pages of 30,
/// newest first, the unread count, read marks applied only once the service
/// confirmed them, and the live events of the user's channel. The centre's
/// tabs are views of this one list. UI thread.
class NotificationListNotifier final : public StateNotifier<NotificationListState> {
public:
    /// The repository, asked for at each call: a list nobody loads (a shell
    /// showing only its badge) needs none.
    using RepositorySource = std::function<std::shared_ptr<NotificationRepository>()>;
    using SelectedEvents = std::function<QStringList()>;
    using NewNotification = std::function<void(const NotificationItem &)>;

    NotificationListNotifier(RepositorySource repository, SelectedEvents selectedEvents,
                             NewNotification onNew);
    ~NotificationListNotifier() override;

    /// Page one again; `silent` neither shows the spinner nor reports a failure.
    [[nodiscard]] QCoro::Task<> load(bool silent = false);
    /// The next page; page one again instead when the filter changed since
    /// the shown pages were loaded.
    [[nodiscard]] QCoro::Task<> loadMore();
    /// Clears the paging error and asks for the next page; nothing without one.
    [[nodiscard]] QCoro::Task<> retryLoadMore();
    [[nodiscard]] QCoro::Task<> markAsRead(QString id);
    [[nodiscard]] QCoro::Task<> markAllAsRead();
    [[nodiscard]] QCoro::Task<> loadUnreadCount();

    /// "NotificationCreated": the object under "notification", under "data",
    /// or the payload itself. A listed id is dropped without a pop-up.
    void handleNotificationCreated(const QJsonValue &payload);
    /// "NotificationUnreadCountUpdated": "unread_count" as a number or text.
    void handleUnreadCountUpdated(const QJsonValue &payload);

    /// Whether a mark-read of this id is on its way.
    [[nodiscard]] bool isMarkingRead(const QString &id) const { return m_marking.contains(id); }

private:
    void setError(NotificationListState &state, const QString &text);
    void takeItems(NotificationListState &state, QList<NotificationItem> items);

    RepositorySource m_repository;
    SelectedEvents m_selectedEvents;
    NewNotification m_onNew;
    bool m_fetching = false;
    /// The filter the shown pages were asked with: a next page under another
    /// one would mix two filters in one list.
    QStringList m_shownEvents;
    QSet<QString> m_marking;
    /// The ids of `items`, for the live events' duplicate check.
    QSet<QString> m_listedIds;
    AliveGuard m_alive;
};

/// The current items, then the new ones replacing any with the same id;
/// items without an id are dropped; newest first.
[[nodiscard]] QList<NotificationItem> mergeNotificationsNewestFirst(QList<NotificationItem> current,
                                                                    QList<NotificationItem> added);

/// The object a live event carries, or none for an unusable payload.
[[nodiscard]] std::optional<QJsonObject> notificationEventPayload(const QJsonValue &payload);

} // namespace tavrin
