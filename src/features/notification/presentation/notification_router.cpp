/*
 * Turns a notification into one destination: sheets over the page are popped first, then
 * decideNotificationRoute picks a route variant and its branch runs. Most destinations are reached
 * through optional callbacks in NotificationPorts, read from the container on each open. An unset
 * port for an announcement, ticket or ticket task ends in a log line and a toast, while an unset
 * conversation or calendar port is passed over silently.
 */
#include "features/notification/presentation/notification_router.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/notification/domain/notification_providers.h"
#include "features/notification/domain/notification_routing.h"
#include "features/notification/presentation/external_invitation_sheet.h"
#include "features/notification/presentation/logging.h"
#include "l10n/app_localizations.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"

#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kRouterLogName = u"NotificationRouter"_s;

// Dialogs, side sheets and bottom sheets go; pages stay.
void dismissOpenSheets(QWidget *context)
{
    // The navigator around the context comes first; a null context or one outside a navigator
    // falls back to the root.
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        navigator = Navigator::root();
    if (!navigator)
        return;
    // A dialog over a side sheet takes two pops, then the page is on top and the loop ends.
    while (navigator->canPop() && navigator->topRoute() != navigator->currentPage()) {
        // A refused pop leaves the same route on top, so without this break the loop would never
        // end.
        if (!navigator->pop())
            break;
    }
}

void cannotOpen(QWidget *context, QString (AppLocalizationsTexts::*text)() const,
                const QString &what)
{
    devLog(lcNotificationView(), kRouterLogName, what + u" cannot be opened in this version"_s);
    AppToast::show((AppLocalizations::of(context).*text)());
}

} // namespace

void NotificationRouter::open(ProviderContainer &container, QWidget *context,
                              const NotificationItem &item)
{
    namespace r = notification_route;
    dismissOpenSheets(context);
    const NotificationPorts ports = container.read(notificationPortsProvider);
    const QPointer<QObject> from(context);
    const NotificationRoute route = decideNotificationRoute(item);
    if (const auto *chat = std::get_if<r::Conversation>(&route)) {
        // The target message is handed over before the conversation opens; without a message id
        // the conversation still opens.
        if (chat->messageId && ports.scrollToMessage)
            ports.scrollToMessage(*chat->messageId, chat->slug);
        if (ports.openConversation)
            ports.openConversation(from, chat->slug, chat->isExternal);
    } else if (const auto *calendar = std::get_if<r::Calendar>(&route)) {
        // Set before the calendar is shown, so that the event is already pending by then. If the
        // id or the start is missing, the calendar opens without a new pending event.
        if (calendar->eventId && calendar->startsAt)
            container.read(pendingCalendarEventProvider.notifier())
                .setState(PendingCalendarEvent{*calendar->eventId, *calendar->startsAt});
        if (ports.showCalendar)
            ports.showCalendar();
    } else if (const auto *announcement = std::get_if<r::Announcement>(&route)) {
        if (ports.openAnnouncement)
            ports.openAnnouncement(from, announcement->memoryId);
        else
            cannotOpen(context, &AppLocalizationsTexts::notifCannotOpenAnnouncement,
                       u"Announcement"_s);
    } else if (std::holds_alternative<r::ExternalInvitation>(route)) {
        ExternalInvitationSheet::show(container, context, item);
    } else if (const auto *ticket = std::get_if<r::Ticket>(&route)) {
        if (ports.openTicket)
            ports.openTicket(from, ticket->workRequestId);
        else
            cannotOpen(context, &AppLocalizationsTexts::notifCannotOpenTicket, u"Ticket"_s);
    } else if (const auto *task = std::get_if<r::TicketTask>(&route)) {
        if (ports.openTicketTask)
            ports.openTicketTask(from, task->taskId);
        else
            cannotOpen(context, &AppLocalizationsTexts::notifCannotOpenTask, u"Ticket task"_s);
    } else if (const auto *nothing = std::get_if<r::Nothing>(&route)) {
        // Only the log learns the reason; the user gets no toast, though the sheets have already
        // closed.
        devLog(lcNotificationView(), kRouterLogName, nothing->reason);
    }
}

} // namespace tavrin
