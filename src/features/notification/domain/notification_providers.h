#pragma once

#include "core/state/future_provider.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/notification/domain/notification_filter.h"
#include "features/notification/domain/notification_item.h"
#include "features/notification/domain/notification_list_notifier.h"
#include "features/notification/domain/notification_popup_notifier.h"
#include "features/notification/domain/notification_repository.h"
#include "features/notification/domain/notification_settings.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// Set by the composition: the service-backed repository on DEFAULT_URL.
extern const Provider<std::shared_ptr<NotificationRepository>> notificationRepositoryProvider;

/// The notification list of the session; every live arrival goes to the pop-up.
extern const NotifierProvider<NotificationListNotifier> notificationListProvider;
/// The unread count alone, for the badges.
extern const Provider<int> notificationUnreadCountProvider;
/// The one pop-up of the session.
extern const NotifierProvider<NotificationPopupNotifier> notificationPopupProvider;
extern const NotifierProvider<NotificationSettingsNotifier> notificationSettingsProvider;
extern const NotifierProvider<NotificationFilterNotifier> notificationFilterProvider;
/// The event kinds the list can be narrowed to: asked once, then kept.
extern const FutureProvider<QList<NotificationEvent>> notificationAvailableEventsProvider;

/// Plays the chosen notification sound (nothing until the composition sets it).
extern const Provider<std::function<void()>> notificationSoundProvider;
/// Whether the notification centre is the tab shown (set by the composition);
/// a re-connection then reloads the list quietly.
extern const Provider<bool> notificationCentreShownProvider;

/// A calendar event a notification asks the calendar page to show; the
/// calendar clears it when it takes it.
struct PendingCalendarEvent {
    QString eventId;
    QDateTime startsAt;
    bool operator==(const PendingCalendarEvent &) const = default;
};
extern const StateProvider<std::optional<PendingCalendarEvent>> pendingCalendarEventProvider;

/// What opening a notification reaches in other areas, set by the
/// composition. An empty port means that area cannot open the item in this
/// version, which the router tells the user. `context` is the calling widget.
struct NotificationPorts {
    /// Opens the conversation; `isExternal` none lets the opener find out.
    std::function<void(QPointer<QObject> context, QString slug, std::optional<bool> isExternal)>
        openConversation;
    /// Asks the conversation's page to scroll to a message once it shows.
    std::function<void(QString messageId, QString slug)> scrollToMessage;
    /// Selects the calendar tab.
    std::function<void()> showCalendar;
    /// The announcement viewer; `memoryId` may be none.
    std::function<void(QPointer<QObject> context, std::optional<QString> memoryId)>
        openAnnouncement;
    /// The ticket's review page.
    std::function<void(QPointer<QObject> context, QString workRequestId)> openTicket;
    /// A ticket task's detail page.
    std::function<void(QPointer<QObject> context, QString taskId)> openTicketTask;
    /// Closes the sheets and dialogs over the current page.
    std::function<void(QPointer<QObject> context)> dismissOpenSheets;
};
extern const Provider<NotificationPorts> notificationPortsProvider;
/// The service's web origin, the one host an invitation link opens without asking.
extern const Provider<QUrl> notificationServiceOriginProvider;

} // namespace tavrin
