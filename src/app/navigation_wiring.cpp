/*
 * Builds the main layout's tab rows and hands them to the AreaRegistry in one fixed sequence of
 * calls. Nine tabs carry a sidebar model made by sidebarRow, and the notifications one passes
 * through withBadge on its way to gain a live count. Company, profile and settings are registered
 * with a title alone. No page is made here: other wiring code adds a page under the same app_tabs
 * constant, and that constant is what joins the two.
 */
#include "app/navigation_wiring.h"

#include "app/root/area_registry.h"
#include "features/notification/domain/notification_providers.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The trailing arguments are positional, so a row that needs a tour step has to spell out both
// flags before it. The chat row passes {}, true, true, "chat": no permissions, always visible,
// offered to outsiders, tour step "chat". The ask row passes false, false merely to reach "ask".
// Rows that stop after the permissions get both flags false and no tour step.
NavigationItemModel sidebarRow(QString key, QString icon, QString activeIcon,
                               QStringList permissions = {}, bool alwaysVisible = false,
                               bool offeredToOutsiders = false,
                               std::optional<QString> tourStepId = std::nullopt)
{
    NavigationItemModel row;
    row.key = std::move(key);
    row.iconPath = std::move(icon);
    row.activeIconPath = std::move(activeIcon);
    row.requiredPermissions = std::move(permissions);
    row.alwaysVisible = alwaysVisible;
    row.offeredToOutsiders = offeredToOutsiders;
    row.tourStepId = std::move(tourStepId);
    return row;
}

// The notifications row shows the true unread count.
NavigationItemModel withBadge(NavigationItemModel row, const Provider<int> &count)
{
    // The row keeps the address, not a copy, so the provider must outlive the row. A temporary
    // would bind to the parameter and leave a dangling pointer.
    row.badgeCount = &count;
    return row;
}

} // namespace

void addNavigationRows(AreaRegistry &rows)
{
    // Shared by the rows below. The pages come from other areas, such as "notification", so the
    // area name is not what matches a page to its tab.
    const QString area = u"navigation"_s;
    // Titles are given as pointers to AppLocalizations members rather than as text, so no language
    // has to be known when the rows are registered.
    rows.addTab({area, app_tabs::kChat, &AppLocalizations::shellTabChat, true,
                 sidebarRow(u"chat"_s, u"assets/svgs/nav/chat_icon.svg"_s,
                            u"assets/svgs/nav/chat_active_icon.svg"_s, {}, true, true, u"chat"_s)});
    rows.addTab({area, app_tabs::kAsk, &AppLocalizations::shellTabAsk, false,
                 sidebarRow(u"ask"_s, u"assets/svgs/nav/ask_sidebar_icon.svg"_s,
                            u"assets/svgs/nav/ask_active_icon.svg"_s, {u"chat_ask"_s}, false, false,
                            u"ask"_s)});
    rows.addTab(
        {area, app_tabs::kNotifications, &AppLocalizations::shellTabNotifications, false,
         withBadge(sidebarRow(u"notifications"_s, u"assets/svgs/nav/notification_icon.svg"_s,
                              u"assets/svgs/nav/notification_active_icon.svg"_s, {}, true, true),
                   notificationUnreadCountProvider)});
    rows.addTab(
        {area, app_tabs::kTodoList, &AppLocalizations::shellTabTodoList, false,
         sidebarRow(u"todo_list"_s, u"assets/svgs/nav/todo_sidebar_icon.svg"_s,
                    u"assets/svgs/nav/todo_active_icon.svg"_s,
                    {u"view_task"_s, u"view_work_request"_s, u"view_work_request_template"_s,
                     u"manage_expense_approver"_s, u"invite_work_request_client"_s})});
    rows.addTab({area, app_tabs::kNote, &AppLocalizations::shellTabNote, false,
                 sidebarRow(u"note"_s, u"assets/svgs/nav/note_sidebar_icon.svg"_s,
                            u"assets/svgs/nav/note_active_icon.svg"_s, {u"view_note"_s}, false,
                            false, u"note"_s)});
    rows.addTab({area, app_tabs::kAnnouncement, &AppLocalizations::shellTabAnnouncement, false,
                 sidebarRow(u"announcement"_s, u"assets/svgs/announcement_icon.svg"_s,
                            u"assets/svgs/nav/announcement_active_icon.svg"_s,
                            {u"view_announcement"_s, u"create_core_memory"_s})});
    rows.addTab({area, app_tabs::kContactBook, &AppLocalizations::shellTabContactBook, false,
                 sidebarRow(u"contact_book"_s, u"assets/svgs/nav/contact_icon.svg"_s,
                            u"assets/svgs/nav/contact_active_icon.svg"_s, {u"view_contact"_s})});
    rows.addTab({area, app_tabs::kEventCalendar, &AppLocalizations::shellTabEventCalendar, false,
                 sidebarRow(u"event_calendar"_s, u"assets/svgs/nav/event_calendar_icon.svg"_s,
                            u"assets/svgs/nav/event_calendar_active_icon.svg"_s,
                            {u"view_event_calendar"_s}, false, false, u"event_calendar"_s)});
    rows.addTab({area, app_tabs::kMeetingMinute, &AppLocalizations::shellTabMeetingMinute, false,
                 sidebarRow(u"meeting_minute"_s, u"assets/svgs/nav/meeting_minute_icon.svg"_s,
                            u"assets/svgs/nav/meeting_minute_active_icon.svg"_s,
                            {u"view_meeting_minute"_s})});
    // Reached from the company menu and the profile, not from the sidebar.
    rows.addTab({area, app_tabs::kCompany, &AppLocalizations::shellTabCompany});
    rows.addTab({area, app_tabs::kProfile, &AppLocalizations::shellTabProfile});
    rows.addTab({area, app_tabs::kSettings, &AppLocalizations::shellTabSettings});
}

} // namespace tavrin
