/*
 * Connects the roles feature to the shell: it adds the area's rows to the registry and works out
 * what those rows report. The providers watch the fetched role, the permissions and the session,
 * while the rules for waiting and for choosing permissions sit in plain functions that take
 * values. The rows hold pointers to the providers, which is why these are namespace-scope objects
 * and not locals.
 */
#include "app/roles_wiring.h"

#include "app/root/area_registry.h"
#include "app/settings_category_pages.h"
#include "features/auth/domain/session_providers.h"
#include "features/company/domain/company_providers.h"
#include "features/roles/data/role_permission_socket_router.h"
#include "features/roles/domain/role_providers.h"
#include "features/roles/presentation/role_and_permission_list_page.h"
#include "shared/permissions/current_permissions_provider.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Company, role and permission list may each be absent. An empty list counts as absent too, so
// roleGateWaits goes on waiting for the fetch.
bool storedRoleHasPermissions(const SessionState &session)
{
    const std::optional<Company> &company = session.currentCompany;
    return company && company->role && company->role->permissions &&
           !company->role->permissions->isEmpty();
}

std::optional<Company> companyWhoseRoleApplies(const SessionState &session,
                                               const std::optional<Company> &current)
{
    // The id is tested first, since otherwise a current company without one could match an entry
    // that also has none. With entries 3 and 7, a current id of 7 gives entry 7, and 9 gives the
    // session's own current company.
    if (current && current->id) {
        for (const Company &company : session.companies) {
            if (company.id == current->id)
                return company;
        }
    }
    return session.currentCompany;
}

const Provider<bool> roleGateProvider{[](Ref &ref) {
                                          return roleGateWaits(
                                              ref.watch(currentRoleProvider),
                                              storedRoleHasPermissions(ref.watch(sessionProvider)));
                                      },
                                      {.autoDispose = true, .name = "roleGateProvider"}};

const Provider<QSet<QString>> sidebarPermissionsProvider{
    [](Ref &ref) {
        return sidebarPermissions(ref.watch(currentPermissionsProvider), ref.watch(sessionProvider),
                                  ref.watch(currentCompanyProvider));
    },
    {.name = "sidebarPermissionsProvider"}};

// The role fetch is the session's one live channel that can fail on this
// build (the notification and permission channels are not opened); only a
// company's member has a role to fetch.
const Provider<bool> roleChannelFaultedProvider{
    [](Ref &ref) {
        // Without a company the right-hand side is not evaluated, so the role provider is not even
        // watched.
        return ref.watch(sessionProvider).hasCompany && ref.watch(currentRoleProvider).hasError();
    },
    {.name = "roleChannelFaultedProvider"}};

} // namespace

bool roleGateWaits(const AsyncValue<std::optional<RoleDetail>> &role, bool storedRoleHasPermissions)
{
    // Once loading is over the answer is false, whatever came of it. A failed fetch therefore does
    // not hold the layout back; it is reported through roleChannelFaultedProvider.
    return role.isLoading() && !storedRoleHasPermissions;
}

QSet<QString> sidebarPermissions(const QSet<QString> &fetched, const SessionState &session,
                                 const std::optional<Company> &current)
{
    // The two sources are never merged: fetched {a} with stored {a, b} gives {a}.
    if (!fetched.isEmpty())
        return fetched;
    // The role is still loading: the role stored with the company stands in.
    QSet<QString> held;
    const std::optional<Company> company = companyWhoseRoleApplies(session, current);
    if (company && company->role && company->role->permissions) {
        for (const QString &slug : *company->role->permissions)
            held.insert(slug);
    }
    return held;
}

// Meant to run once per registry: a second call throws DuplicateAreaRowError, because the router
// and the names are already taken.
void addRolesRows(AreaRegistry &rows)
{
    rows.add(SettingsCategoryRow{
        u"roles"_s, u"role_permission"_s,
        [](ProviderContainer &container, AreaPageForm form, QWidget *parent) -> QWidget * {
            return new RoleAndPermissionListPage(container,
                                                 form == AreaPageForm::desktop
                                                     ? RoleAndPermissionListPage::Form::desktop
                                                     : RoleAndPermissionListPage::Form::mobile,
                                                 parent);
        }});
    rows.addSocketRouter(u"roles"_s, rolePermissionSocketProvider);
    rows.addLayoutGate({u"roles"_s, u"current_role"_s, &roleGateProvider});
    rows.setTabAccess({u"roles"_s, &sidebarPermissionsProvider});
    // The retry invalidates the same provider whose error the row reports, so a new fetch can
    // clear the fault.
    rows.addLiveChannel(
        {u"roles"_s, u"current_role"_s, &roleChannelFaultedProvider,
         [](ProviderContainer &container) { container.invalidate(currentRoleProvider); }});
}

} // namespace tavrin
