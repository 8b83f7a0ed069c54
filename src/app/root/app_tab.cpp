/*
 * Lists the tabs in their fixed order and gives each one two texts: a title from the language
 * catalogue for the user, and a name that is the same in every language for use in code. A new tab
 * needs an entry in the list and a case in both switches.
 */
#include "app/root/app_tab.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace tavrin {

const QList<AppTab> &allAppTabs()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<AppTab> tabs{
        AppTab::chat,          AppTab::ask,           AppTab::notifications, AppTab::todoList,
        AppTab::note,          AppTab::eventCalendar, AppTab::announcement,  AppTab::contactBook,
        AppTab::meetingMinute, AppTab::company,       AppTab::profile,       AppTab::settings,
    };
    return tabs;
}

QString localizedTitle(AppTab tab, const AppLocalizations &l10n)
{
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a forgotten tab.
    switch (tab) {
    case AppTab::chat: return l10n.shellTabChat();
    case AppTab::ask: return l10n.shellTabAsk();
    case AppTab::notifications: return l10n.shellTabNotifications();
    case AppTab::todoList: return l10n.shellTabTodoList();
    case AppTab::note: return l10n.shellTabNote();
    case AppTab::eventCalendar: return l10n.shellTabEventCalendar();
    case AppTab::announcement: return l10n.shellTabAnnouncement();
    case AppTab::contactBook: return l10n.shellTabContactBook();
    case AppTab::meetingMinute: return l10n.shellTabMeetingMinute();
    case AppTab::company: return l10n.shellTabCompany();
    case AppTab::profile: return l10n.shellTabProfile();
    case AppTab::settings: return l10n.shellTabSettings();
    }
    return {};
}

// Object names are built from this text, such as "tabPage_settings", so changing one here also
// changes the name its page is found by.
QString appTabName(AppTab tab)
{
    switch (tab) {
    case AppTab::chat: return u"chat"_s;
    case AppTab::ask: return u"ask"_s;
    case AppTab::notifications: return u"notifications"_s;
    case AppTab::todoList: return u"todoList"_s;
    case AppTab::note: return u"note"_s;
    case AppTab::eventCalendar: return u"eventCalendar"_s;
    case AppTab::announcement: return u"announcement"_s;
    case AppTab::contactBook: return u"contactBook"_s;
    case AppTab::meetingMinute: return u"meetingMinute"_s;
    case AppTab::company: return u"company"_s;
    case AppTab::profile: return u"profile"_s;
    case AppTab::settings: return u"settings"_s;
    }
    return {};
}

} // namespace tavrin
