/*
 * Maps event codes to a filter group, an icon and a label. Group and icon come from one shared
 * table, so a code known to one lookup is known to the other. Unknown codes still get usable
 * answers, which lets the service add events without breaking the filter.
 */
#include "features/notification/domain/notification_event_filter.h"

#include "features/notification/domain/notification_model.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Holds the bare icon name; notificationFilterIcon adds the folder and the ".svg" ending.
struct FilterRow {
    NotificationFilterGroup group;
    QString icon;
};

const QHash<QString, FilterRow> &filterRows()
{
    using G = NotificationFilterGroup;
    // Built on the first call and then shared and never changed, so iterators into it stay valid.
    // A new event code needs one row here to get its own group and icon.
    static const QHash<QString, FilterRow> rows{
        {u"company_invitation_accepted"_s, {G::communityChat, u"check_circle_icon"_s}},
        {u"new_member_joined_company"_s, {G::communityChat, u"accept_group_icon"_s}},
        {u"new_member_joined_conversation"_s, {G::communityChat, u"accept_group_icon"_s}},
        {u"conversation_invitation"_s, {G::communityChat, u"invitation_sent_icon"_s}},
        {u"conversation_invitation_accepted"_s, {G::communityChat, u"check_circle_icon"_s}},
        {u"conversation_external_user_joined"_s, {G::communityChat, u"accept_group_icon"_s}},
        {u"conversation_external_invitation"_s, {G::communityChat, u"invitation_sent_icon"_s}},
        {u"direct_chat_external_invitation"_s, {G::communityChat, u"invite_chat_icon"_s}},
        {u"user_mentioned"_s, {G::mentionsMessages, u"whatsapp_tag_icon"_s}},
        {u"message_replied"_s, {G::mentionsMessages, u"reply_icon"_s}},
        {u"message_commented"_s, {G::mentionsMessages, u"comment_line_icon"_s}},
        {u"message_reacted"_s, {G::mentionsMessages, u"laughing_emoji_icon"_s}},
        {u"message_buzzed"_s, {G::mentionsMessages, u"buzz_hand_icon"_s}},
        {u"private_message_received"_s, {G::mentionsMessages, u"comment_line_icon"_s}},
        {u"company_memory_received"_s, {G::systemTasks, u"marketing_icon"_s}},
        {u"work_request_awaiting_decision"_s, {G::systemTasks, u"ticket_icon"_s}},
        {u"work_request_status_changed"_s, {G::systemTasks, u"ticket_icon"_s}},
        {u"work_request_decided"_s, {G::systemTasks, u"ticket_icon"_s}},
        {u"work_request_task_assigned"_s, {G::systemTasks, u"clipboard_icon"_s}},
        {u"task_assigned"_s, {G::systemTasks, u"clipboard_icon"_s}},
        {u"comment_created"_s, {G::systemTasks, u"comment_line_icon"_s}},
        {u"calendar_reminder"_s, {G::systemTasks, u"event_reminder_icon"_s}},
    };
    return rows;
}

} // namespace

// Codes are matched as they stand: "task_assigned" gives systemTasks, while "Task_Assigned" finds
// no row and gives other.
NotificationFilterGroup notificationFilterGroup(const QString &code)
{
    const auto found = filterRows().constFind(code);
    return found == filterRows().constEnd() ? NotificationFilterGroup::other : found->group;
}

// For "message_replied" the row holds "reply_icon", which becomes "assets/svgs/reply_icon.svg".
// The icon for unknown codes lies in the "nav" subfolder, so it is written out in full.
QString notificationFilterIcon(const QString &code)
{
    const auto found = filterRows().constFind(code);
    if (found == filterRows().constEnd())
        return u"assets/svgs/nav/notification_icon.svg"_s;
    return u"assets/svgs/"_s + found->icon + u".svg"_s;
}

QString fallbackNotificationFilterLabel(const QString &code, const QString &serviceTitle)
{
    // An empty title is a normal case: getAvailableEvents keeps rows whose title is missing.
    if (!serviceTitle.isEmpty())
        return serviceTitle;
    return NotificationModel::humanizeEventName(code);
}

} // namespace tavrin
