#include "app/roles_wiring.h"

#include "app/root/area_registry.h"
#include "features/roles/data/role_permission_socket_router.h"
#include "features/roles/presentation/role_and_permission_list_page.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void addRolesRows(AreaRegistry &rows)
{
    rows.addSettingsPage(
        {u"roles"_s, u"role_permission"_s,
         [](ProviderContainer &container, AreaPageForm form, QWidget *parent) -> QWidget * {
             return new RoleAndPermissionListPage(container,
                                                  form == AreaPageForm::desktop
                                                      ? RoleAndPermissionListPage::Form::desktop
                                                      : RoleAndPermissionListPage::Form::mobile,
                                                  parent);
         }});
    rows.addSocketRouter(u"roles"_s, rolePermissionSocketProvider);
}

} // namespace tavrin
