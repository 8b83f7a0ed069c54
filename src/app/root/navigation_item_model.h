#pragma once

#include "core/state/provider.h"

#include "app/root/app_tab.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// One row of the sidebar. Any one of `requiredPermissions` suffices; an empty
/// list needs none.
struct NavigationItemModel {
    /// The row's name ("navItem_" + key).
    QString key;
    AppTab tab;
    QString iconPath;
    QString activeIconPath;
    QStringList requiredPermissions;
    bool alwaysVisible = false;
    /// Offered to a user who only takes part from outside (see ShellSession).
    bool offeredToOutsiders = false;
    std::optional<QString> tourStepId;
    /// A count shown on the row's icon ("99+" above 99, nothing at 0); none
    /// for a row without one.
    const Provider<int> *badgeCount = nullptr;

    bool operator==(const NavigationItemModel &) const = default;
};

/// The rows a user sees: those their `permissions` reach, of these only the
/// ones offered to outsiders for a user who only takes part from outside.
[[nodiscard]] QList<NavigationItemModel>
visibleNavigationItems(const QList<NavigationItemModel> &models, const QSet<QString> &permissions,
                       bool outsiderOnly);

} // namespace tavrin
