#include "app/root/navigation_item_model.h"

#include "features/auth/domain/session_state.h"

using namespace Qt::StringLiterals;

namespace tavrin {

const QList<NavigationItemModel> &drawerModels()
{
    static const QList<NavigationItemModel> models{
        {u"chat"_s,
         AppTab::chat,
         u"assets/svgs/nav/chat_icon.svg"_s,
         u"assets/svgs/nav/chat_active_icon.svg"_s,
         {},
         true,
         u"chat"_s},
        {u"ask"_s,
         AppTab::ask,
         u"assets/svgs/nav/ask_sidebar_icon.svg"_s,
         u"assets/svgs/nav/ask_active_icon.svg"_s,
         {u"chat_ask"_s},
         false,
         u"ask"_s},
        {u"notifications"_s,
         AppTab::notifications,
         u"assets/svgs/nav/notification_icon.svg"_s,
         u"assets/svgs/nav/notification_active_icon.svg"_s,
         {},
         true,
         std::nullopt},
        {u"todo_list"_s,
         AppTab::todoList,
         u"assets/svgs/nav/todo_sidebar_icon.svg"_s,
         u"assets/svgs/nav/todo_active_icon.svg"_s,
         {u"view_task"_s, u"view_work_request"_s, u"view_work_request_template"_s,
          u"manage_expense_approver"_s, u"invite_work_request_client"_s},
         false,
         std::nullopt},
        {u"note"_s,
         AppTab::note,
         u"assets/svgs/nav/note_sidebar_icon.svg"_s,
         u"assets/svgs/nav/note_active_icon.svg"_s,
         {u"view_note"_s},
         false,
         u"note"_s},
        {u"announcement"_s,
         AppTab::announcement,
         u"assets/svgs/announcement_icon.svg"_s,
         u"assets/svgs/nav/announcement_active_icon.svg"_s,
         {u"view_announcement"_s, u"create_core_memory"_s},
         false,
         std::nullopt},
        {u"contact_book"_s,
         AppTab::contactBook,
         u"assets/svgs/nav/contact_icon.svg"_s,
         u"assets/svgs/nav/contact_active_icon.svg"_s,
         {u"view_contact"_s},
         false,
         std::nullopt},
        {u"event_calendar"_s,
         AppTab::eventCalendar,
         u"assets/svgs/nav/event_calendar_icon.svg"_s,
         u"assets/svgs/nav/event_calendar_active_icon.svg"_s,
         {u"view_event_calendar"_s},
         false,
         u"event_calendar"_s},
        {u"meeting_minute"_s,
         AppTab::meetingMinute,
         u"assets/svgs/nav/meeting_minute_icon.svg"_s,
         u"assets/svgs/nav/meeting_minute_active_icon.svg"_s,
         {u"view_meeting_minute"_s},
         false,
         std::nullopt},
    };
    return models;
}

bool isExternalOnlySession(const SessionState &session)
{
    return session.hasExternalConversation && !session.hasCompany;
}

namespace {

std::optional<Company> companyWhoseRoleApplies(const SessionState &session,
                                               const std::optional<Company> &currentCompany)
{
    if (currentCompany && currentCompany->id) {
        for (const Company &company : session.companies) {
            if (company.id == currentCompany->id)
                return company;
        }
    }
    return session.currentCompany;
}

} // namespace

QList<NavigationItemModel> visibleNavigationItems(const QList<NavigationItemModel> &models,
                                                  const SessionState &session,
                                                  const std::optional<Company> &currentCompany,
                                                  const QSet<QString> &permissions)
{
    QSet<QString> held = permissions;
    if (held.isEmpty()) {
        // The role is still loading: the role stored with the company stands in.
        const std::optional<Company> company = companyWhoseRoleApplies(session, currentCompany);
        if (company && company->role && company->role->permissions) {
            for (const QString &slug : *company->role->permissions)
                held.insert(slug);
        }
    }
    const bool externalOnly = isExternalOnlySession(session);
    QList<NavigationItemModel> visible;
    for (const NavigationItemModel &model : models) {
        bool shown = model.requiredPermissions.isEmpty() || model.alwaysVisible;
        for (const QString &slug : model.requiredPermissions)
            shown = shown || held.contains(slug);
        if (shown && externalOnly)
            shown = model.key == u"chat"_s || model.key == u"notifications"_s;
        if (shown)
            visible.append(model);
    }
    return visible;
}

} // namespace tavrin
