/*
 * Filters the sidebar's rows by permission and outsider status, keeping the order of the input
 * list.
 */
#include "app/root/navigation_item_model.h"

namespace tavrin {

QList<NavigationItemModel> visibleNavigationItems(const QList<NavigationItemModel> &models,
                                                  const QSet<QString> &permissions,
                                                  bool outsiderOnly)
{
    QList<NavigationItemModel> visible;
    for (const NavigationItemModel &model : models) {
        bool shown = model.requiredPermissions.isEmpty() || model.alwaysVisible;
        for (const QString &slug : model.requiredPermissions)
            shown = shown || permissions.contains(slug);
        // This step only narrows: for an outsider even an alwaysVisible row is dropped unless
        // offeredToOutsiders is set.
        if (shown && outsiderOnly)
            shown = model.offeredToOutsiders;
        if (shown)
            visible.append(model);
    }
    return visible;
}

} // namespace tavrin
