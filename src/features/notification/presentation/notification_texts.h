#pragma once

#include "features/notification/domain/notification_filter.h"
#include "features/notification/domain/notification_item.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tavrin {

class AppLocalizations;

/// The label of an event code in the filter, the rows and the pop-ups; the
/// service's title (or the humanised code) for a code without its own.
[[nodiscard]] QString notificationFilterLabel(const QString &code, const QString &serviceTitle,
                                              const AppLocalizations &l10n);
[[nodiscard]] QString notificationFilterGroupTitle(NotificationFilterGroup group,
                                                   const AppLocalizations &l10n);
/// The badge a row shows: the service's label, else its type's.
[[nodiscard]] QString notificationBadgeText(const NotificationItem &item,
                                            const AppLocalizations &l10n);
/// "5 Min Ago" below an hour, "3 Hr Ago" below a day, else "Jan 5".
[[nodiscard]] QString notificationTimeText(const QDateTime &createdAt, const QDateTime &now,
                                           const AppLocalizations &l10n);
/// A count for a badge: "99+" above 99, nothing for 0.
[[nodiscard]] QString notificationCountText(int count);

/// One day of a list: its heading and its items in list order.
struct NotificationDayGroup {
    QString heading;
    QList<NotificationItem> items;
};

/// The items by local day in the order their days are first met ("Today"
/// for today, else "05 Jan 2026").
[[nodiscard]] QList<NotificationDayGroup>
groupNotificationsByDay(const QList<NotificationItem> &items, const QDateTime &now,
                        const AppLocalizations &l10n);

} // namespace tavrin
