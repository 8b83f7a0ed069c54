#pragma once

#include <QList>
#include <QString>

namespace tavrin {

class AppLocalizations;

/// The tabs of the main layout, in their order. Stored nowhere: a new session
/// container starts on `chat`.
enum class AppTab : quint8 {
    chat,
    ask,
    notifications,
    todoList,
    note,
    eventCalendar,
    announcement,
    contactBook,
    meetingMinute,
    company,
    profile,
    settings,
};

/// Every tab in enumeration order.
[[nodiscard]] const QList<AppTab> &allAppTabs();
/// The tab's title in the catalogue's language.
[[nodiscard]] QString localizedTitle(AppTab tab, const AppLocalizations &l10n);
/// A stable name for object names and logs ("chat", "todoList"...).
[[nodiscard]] QString appTabName(AppTab tab);

} // namespace tavrin
