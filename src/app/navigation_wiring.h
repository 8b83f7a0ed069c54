#pragma once

#include "app/root/app_tab.h"

namespace tavrin {

class AreaRegistry;

/// The program's tabs by key. The keys name the tabs' pages ("tabPage_" +
/// key) and are kept as they are: what refers to a tab by key keeps working.
namespace app_tabs {
inline const AppTab kChat{QStringLiteral("chat")};
inline const AppTab kAsk{QStringLiteral("ask")};
inline const AppTab kNotifications{QStringLiteral("notifications")};
inline const AppTab kTodoList{QStringLiteral("todoList")};
inline const AppTab kNote{QStringLiteral("note")};
inline const AppTab kEventCalendar{QStringLiteral("eventCalendar")};
inline const AppTab kAnnouncement{QStringLiteral("announcement")};
inline const AppTab kContactBook{QStringLiteral("contactBook")};
inline const AppTab kMeetingMinute{QStringLiteral("meetingMinute")};
inline const AppTab kCompany{QStringLiteral("company")};
inline const AppTab kProfile{QStringLiteral("profile")};
inline const AppTab kSettings{QStringLiteral("settings")};
} // namespace app_tabs

/// The main layout's tabs, in the sidebar's order: each one's title, and for
/// those the sidebar lists, its icons and the permissions that offer it.
/// The areas add the pages (a tab without one shows the shell's empty page).
void addNavigationRows(AreaRegistry &rows);

} // namespace tavrin
