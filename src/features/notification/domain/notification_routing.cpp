/*
 * Decides where a notification, a tapped push or an invitation link may lead, without opening
 * anything itself. The item's type picks the route, and types without a case of their own fall
 * through to the conversation the item names. Where a needed id is absent or empty, the result is
 * a `Nothing` route with a reason, or an empty decision for a push. Links are sorted by comparing
 * them with the service's origin.
 */
#include "features/notification/domain/notification_routing.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

bool nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

NotificationRoute decideNotificationRoute(const NotificationItem &item)
{
    namespace r = notification_route;
    switch (item.type) {
    case NotificationType::calendarReminder:
        // The event is handed on only as a pair: an event id without a start time opens the plain
        // calendar.
        if (item.eventId && item.startsAt)
            return r::Calendar{item.eventId, item.startsAt};
        return r::Calendar{};
    case NotificationType::companyMemory: return r::Announcement{item.memoryId};
    case NotificationType::conversationExternalInvitation:
    case NotificationType::directChatExternalInvitation: return r::ExternalInvitation{};
    case NotificationType::workRequestAwaitingDecision:
    case NotificationType::workRequestStatusChanged:
    case NotificationType::workRequestDecided:
        if (nonEmpty(item.workRequestId))
            return r::Ticket{*item.workRequestId};
        return r::Nothing{
            u"Ticket notification %1 has no work_request_id — tap ignored"_s.arg(item.id)};
    case NotificationType::workRequestTaskAssigned:
        if (nonEmpty(item.taskId))
            return r::TicketTask{*item.taskId};
        return r::Nothing{u"Task notification %1 has no task_id — tap ignored"_s.arg(item.id)};
    default: break;
    }
    // A newly added type without a case above also arrives here, so it opens a conversation if it
    // has a slug.
    if (!nonEmpty(item.conversationSlug))
        return r::Nothing{u"Notification %1 names no conversation — tap ignored"_s.arg(item.id)};
    std::optional<QString> messageId;
    // `mentionableId` can belong to something other than a message, so it becomes a scroll target
    // only when the type says "message".
    if (item.mentionableType == u"message"_s && nonEmpty(item.mentionableId))
        messageId = item.mentionableId;
    return r::Conversation{*item.conversationSlug, messageId, item.isExternalEnabled};
}

PushNavigationDecision decidePushNavigation(std::optional<QString> slug,
                                            std::optional<QString> event,
                                            std::optional<bool> isExternal,
                                            std::optional<QString> messageId)
{
    static const QStringList opening{u"private_message_received"_s, u"user_mentioned"_s,
                                     u"message_replied"_s, u"message_commented"_s,
                                     u"message_buzzed"_s};
    // The match ignores case, as the code is lowered first: "User_Mentioned" opens a conversation
    // too.
    if (!event || !opening.contains(event->toLower()))
        return {};
    if (!slug || slug->isEmpty())
        return {};
    PushNavigationDecision decision;
    decision.slug = slug;
    if (messageId && !messageId->isEmpty())
        decision.messageId = messageId;
    // An unknown value becomes false here, whereas decideNotificationRoute passes it on as
    // unknown.
    decision.isExternal = isExternal.value_or(false);
    return decision;
}

InvitationLinkUse invitationLinkUse(const QString &link, const QUrl &serviceOrigin)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    // Links with user information are refused because the text before an "@" can be mistaken for
    // the host. Strict parsing above makes a malformed link invalid instead of repairing it.
    if (!url.isValid() || url.scheme().compare(u"https"_s, Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty() || !url.userInfo().isEmpty())
        return InvitationLinkUse::refuse;
    // A missing port counts as 443, so an origin without a port equals the same host with :443,
    // while :8443 on that host gives `askFirst`.
    const bool sameOrigin = serviceOrigin.isValid() &&
                            serviceOrigin.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0 &&
                            url.host().compare(serviceOrigin.host(), Qt::CaseInsensitive) == 0 &&
                            url.port(443) == serviceOrigin.port(443);
    return sameOrigin ? InvitationLinkUse::open : InvitationLinkUse::askFirst;
}

} // namespace tavrin
