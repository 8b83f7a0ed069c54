#pragma once

#include "app/root/app_tab.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

struct SessionState;
struct Company;

/// One row of the sidebar. Any one of `requiredPermissions` suffices; an empty
/// list needs none.
struct NavigationItemModel {
    QString key;
    AppTab tab = AppTab::chat;
    QString iconPath;
    QString activeIconPath;
    QStringList requiredPermissions;
    bool alwaysVisible = false;
    std::optional<QString> tourStepId;

    bool operator==(const NavigationItemModel &) const = default;
};

/// The nine rows the sidebar may offer, in their order.
[[nodiscard]] const QList<NavigationItemModel> &drawerModels();

/// True when the user belongs to no company but takes part in another
/// company's conversations.
[[nodiscard]] bool isExternalOnlySession(const SessionState &session);

/// The rows a user sees. The held permissions are `permissions`, or, while
/// that set is empty, the keys of the role of the company that applies: the
/// session's entry with the id of `currentCompany`, else the session's own
/// current company. An external-only session keeps only chat and notifications.
[[nodiscard]] QList<NavigationItemModel>
visibleNavigationItems(const QList<NavigationItemModel> &models, const SessionState &session,
                       const std::optional<Company> &currentCompany,
                       const QSet<QString> &permissions);

} // namespace tavrin
