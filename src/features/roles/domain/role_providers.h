#pragma once

#include "core/state/future_provider.h"
#include "core/state/override.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/auth/domain/company.h"
#include "features/roles/domain/role_permission_repository.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

class ProviderContainer;

/// The role repository of the session; set by the program's composition.
extern const Provider<std::shared_ptr<RolePermissionRepository>> rolePermissionRepositoryProvider;

/// The current company whose roles the role reads ask for: the session's by
/// default; the program's company holder sets it. The stored role that
/// stands in for the fetched one is read from the session.
extern const Provider<std::optional<Company>> roleCurrentCompanyProvider;

/// Where a re-fetched role is written back: the current company's holder,
/// which replaces its role and role name and stores the company.
class CompanyRoleWriter {
public:
    CompanyRoleWriter() = default;
    CompanyRoleWriter(const CompanyRoleWriter &) = delete;
    CompanyRoleWriter &operator=(const CompanyRoleWriter &) = delete;
    virtual ~CompanyRoleWriter();
    virtual void updateCurrentCompanyRole(Role role) = 0;
};
/// The session's own current company by default.
extern const Provider<std::shared_ptr<CompanyRoleWriter>> companyRoleWriterProvider;

/// The user's role in the current company: fetched while the device is
/// online (or not yet known), the role stored with the company while
/// offline. Kept for the session; rebuilt on a change of the connection flag
/// or an invalidation, the previous value shown meanwhile.
extern const FutureProvider<std::optional<RoleDetail>> currentRoleProvider;

/// The set the permission gates read (overrides the kit's empty default):
/// the fetched role's slugs, or those of the role stored with the company
/// while there is no fetched role to serve.
[[nodiscard]] Override currentPermissionsOverride();

/// The name of the user's role: the fetched role's, else the company's
/// stored role name.
extern const Provider<QString> currentRoleNameProvider;

/// The permission catalogue (auto-disposed).
extern const FutureProvider<PermissionCatalogue> permissionGroupsProvider;

/// The role list's filters (auto-disposed); the list pages leave them as
/// they start, so a request carries the company id alone.
extern const StateProvider<QString> roleSearchQueryProvider;
extern const StateProvider<std::optional<QString>> roleNameFilterProvider;
extern const StateProvider<std::optional<QDate>> roleStartDateFilterProvider;
extern const StateProvider<std::optional<QDate>> roleEndDateFilterProvider;
/// How long the search text must rest before the list asks with it.
inline constexpr std::chrono::milliseconds kRoleSearchDebounce{1000};

/// The current company's roles (auto-disposed). Fails with
/// "company_information_not_available" without a company.
extern const FutureProvider<QList<RoleListItem>> roleListProvider;
/// The current company's role options (auto-disposed), fetched again when
/// the company changes.
extern const FutureProvider<QList<RoleOption>> roleOptionsProvider;
/// The member list's position filter: a role option's id, or none.
extern const StateProvider<std::optional<QString>> memberRoleFilterProvider;
/// One role for the edit form (auto-disposed), by role id.
extern const FutureProvider<RoleDetail>::family<QString> roleDetailProvider;

/// Overrides the kit's empty system role list with the service's.
[[nodiscard]] Override systemRoleListOverride();

/// Makes the role list and the role options fetch again.
void invalidateRoleReads(ProviderContainer &container);

/// The date as "yyyy-MM-dd" (the year padded to four digits); none stays none.
[[nodiscard]] std::optional<QString> formatRoleDateForApi(const std::optional<QDate> &date);

} // namespace tavrin
