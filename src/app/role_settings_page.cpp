/*
 * Overrides the builder of tab pages so that the settings tab gets the role list behind a
 * permission gate. The gate is handed both the list and the placeholder when it is built.
 */
#include "app/role_settings_page.h"

#include "features/roles/presentation/role_and_permission_list_page.h"
#include "shared/permissions/permission_gate.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QWidget *roleSettingsTabPage(ProviderContainer &container, AppTab tab, QWidget *parent)
{
    if (tab != AppTab::settings)
        return placeholderTabPage(container, tab, parent);
    auto *roles =
        new RoleAndPermissionListPage(container, RoleAndPermissionListPage::Form::desktop);
    auto *gate = new PermissionGate(container, u"view_roles"_s, roles,
                                    placeholderTabPage(container, tab, nullptr), parent);
    // The gate is the widget returned for the tab, so it carries the page's name,
    // "tabPage_settings".
    gate->setObjectName(u"tabPage_"_s + appTabName(tab));
    return gate;
}

} // namespace

Override roleSettingsTabOverride()
{
    return tabPageBuilderProvider.overrideWithValue(TabPageBuilder(&roleSettingsTabPage));
}

} // namespace tavrin
