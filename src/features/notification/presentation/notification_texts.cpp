/*
 * Turns notification data into the texts that lists, badges and filters show, and fills widgets
 * with a background colour. The text functions keep no changing state: the language, and the
 * current time where it matters, come from the caller. Codes and types without a text of their own
 * end in a fallback instead of an error.
 */
#include "features/notification/presentation/notification_texts.h"

#include "features/notification/domain/notification_event_filter.h"
#include "features/notification/presentation/notification_metrics.h"
#include "l10n/app_localizations.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QLocale>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tavrin {

QString notificationFilterLabel(const QString &code, const QString &serviceTitle,
                                const AppLocalizations &l10n)
{
    using L = AppLocalizationsTexts;
    // The table holds pointers to member functions, not finished texts. It can therefore be built
    // once and still answer in the language of the l10n passed to each call.
    static const QHash<QString, AppText> own{
        {u"company_invitation_accepted"_s, &L::notifEventCompanyInvitationAccepted},
        {u"new_member_joined_company"_s, &L::notifEventMemberJoined},
        {u"new_member_joined_conversation"_s, &L::notifEventJoinedConversation},
        {u"conversation_invitation"_s, &L::notifEventInvitationSent},
        {u"conversation_invitation_accepted"_s, &L::notifEventAcceptedInvitation},
        {u"conversation_external_user_joined"_s, &L::notifEventExternalUserJoined},
        {u"conversation_external_invitation"_s, &L::notifEventExternalInvitation},
        {u"direct_chat_external_invitation"_s, &L::notifEventDirectChatInvitation},
        {u"user_mentioned"_s, &L::notifEventMentioned},
        {u"message_replied"_s, &L::notifEventMessageReply},
        {u"message_commented"_s, &L::notifEventMessageComment},
        {u"message_reacted"_s, &L::notifEventMessageReaction},
        {u"message_buzzed"_s, &L::notifEventBuzz},
        {u"private_message_received"_s, &L::notifEventPrivateMessage},
        {u"company_memory_received"_s, &L::notifEventAnnouncement},
        {u"work_request_awaiting_decision"_s, &L::notifEventTicketAwaitingDecision},
        {u"work_request_status_changed"_s, &L::notifEventTicketStatusChanged},
        {u"work_request_decided"_s, &L::notifEventTicketDecided},
        {u"work_request_task_assigned"_s, &L::notifEventNewTaskAssigned},
    };
    const auto found = own.constFind(code);
    // The iterator yields the member pointer, which is then called on l10n: "message_buzzed" ends
    // in l10n.notifEventBuzz().
    if (found != own.constEnd())
        return (l10n.*(*found))();
    return fallbackNotificationFilterLabel(code, serviceTitle);
}

QString notificationFilterGroupTitle(NotificationFilterGroup group, const AppLocalizations &l10n)
{
    // There is no default case, so a compiler that checks enum switches can point out a new group.
    // The return after the switch serves "other" and values outside the enum.
    switch (group) {
    case NotificationFilterGroup::communityChat: return l10n.notifGroupCommunityChat();
    case NotificationFilterGroup::mentionsMessages: return l10n.notifGroupMentionsMessages();
    case NotificationFilterGroup::systemTasks: return l10n.notifGroupSystemTasks();
    case NotificationFilterGroup::other: break;
    }
    return l10n.notifGroupOther();
}

QString notificationBadgeText(const NotificationItem &item, const AppLocalizations &l10n)
{
    // A label that is present but empty counts as missing, so the row does not show a blank badge.
    if (item.badgeLabel && !item.badgeLabel->isEmpty())
        return *item.badgeLabel;
    using T = NotificationType;
    switch (item.type) {
    case T::defaultType: return l10n.notifBadgeNotification();
    case T::comment:
    case T::messageCommented: return l10n.notifBadgeComment();
    case T::taskAssigned: return l10n.notifBadgeTaskCreated();
    case T::mention:
    case T::messageBuzzed: return l10n.notifBadgeViewDetail();
    case T::privateMessage: return l10n.notifBadgeMessage();
    case T::messageReplied: return l10n.notifBadgeReply();
    case T::messageReacted: return l10n.notifBadgeReaction();
    case T::companyMemberJoined: return l10n.notifBadgeMember();
    case T::conversationMemberJoined: return l10n.notifBadgeJoined();
    case T::conversationInvitation:
    case T::conversationExternalInvitation:
    case T::directChatExternalInvitation: return l10n.notifBadgeInvitation();
    case T::conversationInvitationAccepted: return l10n.notifBadgeAccepted();
    case T::calendarReminder: return l10n.notifBadgeReminder();
    case T::companyMemory: return l10n.notifBadgeAnnouncement();
    case T::workRequestAwaitingDecision:
    case T::workRequestStatusChanged:
    case T::workRequestDecided: return l10n.notifBadgeTicket();
    case T::workRequestTaskAssigned: return l10n.notifBadgeTask();
    }
    // Reached only by a value that matches none of the cases; it gets the same text as the default
    // type.
    return l10n.notifBadgeNotification();
}

QString notificationTimeText(const QDateTime &createdAt, const QDateTime &now,
                             const AppLocalizations &l10n)
{
    // Whole minutes, rounded towards zero: 3599 seconds give 59 and stay in minutes, 3600 give 60
    // and become 1 hour. At 86399 seconds the result is 23 hours, and at 86400 the date takes
    // over.
    const qint64 minutes = createdAt.secsTo(now) / 60;
    // A creation time ahead of now, as with clocks that differ, gives a negative number and is
    // shown as 0 minutes.
    if (minutes < 60)
        return l10n.notifMinutesAgo(int(std::max<qint64>(0, minutes)));
    if (minutes / 60 < 24)
        return l10n.notifHoursAgo(int(minutes / 60));
    // English month names in both languages, as the service's own clients write them.
    return QLocale(QLocale::English).toString(createdAt.toLocalTime().date(), u"MMM d"_s);
}

void fillWith(QWidget *widget, const QColor &color)
{
    // Starting from the widget's own palette keeps its other colour roles. Window and Base are
    // both set because plain widgets and item or text views paint their background from different
    // roles.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    // Scroll areas draw their content on a viewport, which needs the colour and the fill flag
    // itself. The search covers nested children but only those that exist now, so areas added
    // later need another call.
    for (QAbstractScrollArea *area : widget->findChildren<QAbstractScrollArea *>()) {
        area->setPalette(palette);
        area->viewport()->setPalette(palette);
        area->viewport()->setAutoFillBackground(true);
    }
}

// Negative counts give an empty text just like 0; 99 is written out and 100 becomes "99+".
QString notificationCountText(int count)
{
    if (count <= 0)
        return {};
    return count > 99 ? u"99+"_s : QString::number(count);
}

// One pass in list order, and items of a day need not be adjacent: days 5, 4, 5 give two groups,
// the first holding items one and three.
QList<NotificationDayGroup> groupNotificationsByDay(const QList<NotificationItem> &items,
                                                    const QDateTime &now,
                                                    const AppLocalizations &l10n)
{
    const QDate today = now.toLocalTime().date();
    const QLocale english(QLocale::English);
    QList<NotificationDayGroup> groups;
    // Maps a day to its index in groups. An index stays valid when appending moves the list's
    // storage, which a pointer to a group would not.
    QHash<QDate, qsizetype> byDay;
    for (const NotificationItem &item : items) {
        const QDate day = item.createdAt.toLocalTime().date();
        auto found = byDay.constFind(day);
        if (found == byDay.constEnd()) {
            // The size is read before the append, so it is the index the new group is about to
            // get.
            found = byDay.insert(day, groups.size());
            groups.append(
                {day == today ? l10n.notifToday() : english.toString(day, u"dd MMM yyyy"_s), {}});
        }
        groups[*found].items.append(item);
    }
    return groups;
}

} // namespace tavrin
