/*
 * Connects role data to the provider graph: the user's current role, the permissions and role name
 * drawn from it, and the role list, options, details and catalogue. A fetching provider watches
 * its inputs before it first suspends, so a change in one of them rebuilds it, then asks the
 * repository and passes a failure on as an ApiMessageException. When the current role cannot
 * serve, permissions and role name fall back to what the session's company has stored. The
 * repository itself has to be supplied by an override.
 */
#include "features/roles/domain/role_providers.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/network/liveness_providers.h"
#include "core/state/required_override.h"
#include "core/time/clock.h"
#include "core/types/api_message_exception.h"
#include "features/auth/domain/session_providers.h"
#include "features/roles/domain/logging.h"
#include "shared/menus/system_role_type.h"
#include "shared/permissions/current_permissions_provider.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kRoleStateLogName = u"RolePermission"_s;

// Readers show a provider's failure as an ApiMessageException of its text.
Failure roleApiFailure(const QString &message)
{
    return Failure{message, std::make_shared<ApiMessageException>(message)};
}

// A success passes through as it is. Of a failure only the text survives, so anything that needs
// the original must use it before this step.
template <class T>
Result<T> asRoleApiResult(Result<T> result)
{
    if (const Failure *failure = result.failure())
        return roleApiFailure(failure->message);
    return result;
}

class SessionCompanyRoleWriter final : public CompanyRoleWriter {
public:
    explicit SessionCompanyRoleWriter(ProviderContainer &container)
        : m_container(container)
    {
    }

    void updateCurrentCompanyRole(Role role) override
    {
        SessionNotifier &session = m_container.read(sessionProvider.notifier());
        // The change is made on a copy and the role goes into a new shared object, so holders of
        // the earlier company keep the role they already point to.
        std::optional<Company> company = session.state().currentCompany;
        if (!company)
            return;
        // The name has to be copied first, because the next line moves the role away.
        company->roleName = role.name;
        company->role = std::make_shared<const Role>(std::move(role));
        session.updateCurrentCompany(std::move(*company));
    }

private:
    // Not owned: the container must outlive the writer.
    ProviderContainer &m_container;
};

// Read from the session itself: companies compare by id, so a patched role
// of the same company is no change to a provider holding the company.
std::optional<QStringList> storedRolePermissions(const SessionState &session)
{
    const std::optional<Company> &company = session.currentCompany;
    if (!company || !company->role)
        return std::nullopt;
    return company->role->permissions;
}

// The fetched role serves while it is settled, and through a refresh on
// request (the previous role stays in force until the new one is in); a
// failure or a reload after a change of connection falls back.
const std::optional<RoleDetail> *servingRole(const AsyncValue<std::optional<RoleDetail>> &role)
{
    // An error rules the role out even if an older value is still held.
    if (role.hasError() || !role.hasValue())
        return nullptr;
    if (role.isLoading() && !role.isRefreshing())
        return nullptr;
    // The pointer keeps two cases apart: null means nothing can serve, while a pointer to an empty
    // optional means the answer was that the user has no role. Use it only while `role` lives.
    return role.value();
}

// Coroutine builders select through named functions: a lambda's type would
// sit in the coroutine frame, which unity builds refuse.
bool isKnownOffline(const std::optional<bool> &online)
{
    // Only a known false matches. None compared with optional(false) is unequal, so going from
    // none to true leaves the selected flag at false and causes no rebuild.
    return online == std::optional<bool>(false);
}

bool isSignedInSession(const SessionState &session)
{
    return session.isAuthenticated();
}

// No company and a company without an id both give none, so a change between the two is no change
// to a provider that selects through this.
std::optional<QString> roleCompanyId(const std::optional<Company> &company)
{
    return company ? company->id : std::nullopt;
}

QCoro::Task<Result<QList<SystemRoleType>>> fetchSystemRoleList(Ref ref)
{
    // The local shared_ptr keeps the repository alive while the fetch is suspended, even if the
    // provider is given another one meanwhile. The other fetches here rely on the same.
    std::shared_ptr<RolePermissionRepository> repository =
        ref.watch(rolePermissionRepositoryProvider);
    auto fetch = repository->getSystemRoleList();
    co_return asRoleApiResult(co_await std::move(fetch));
}

} // namespace

CompanyRoleWriter::~CompanyRoleWriter() = default;

const Provider<std::shared_ptr<RolePermissionRepository>> rolePermissionRepositoryProvider{
    mustBeOverridden<std::shared_ptr<RolePermissionRepository>>(
        "rolePermissionRepositoryProvider")};

const Provider<std::optional<Company>> roleCurrentCompanyProvider{
    [](Ref &ref) { return ref.watch(sessionProvider).currentCompany; }};

const Provider<std::shared_ptr<CompanyRoleWriter>> companyRoleWriterProvider{
    [](Ref &ref) -> std::shared_ptr<CompanyRoleWriter> {
        return std::make_shared<SessionCompanyRoleWriter>(ref.container());
    }};

const FutureProvider<std::optional<RoleDetail>> currentRoleProvider{
    [](Ref ref) -> QCoro::Task<Result<std::optional<RoleDetail>>> {
        // Unknown counts as online: only going offline or coming back changes
        // what is asked, so the first probe's answer does not fetch again.
        const bool offline = ref.watch(checkHasInternetProvider.select(&isKnownOffline));
        // Signed out there is no role to ask for (the service would refuse).
        const bool signedIn = ref.watch(sessionProvider.select(&isSignedInSession));
        // Tested before the offline branch, so a signed-out session gets no role even if a company
        // with a stored role is still present.
        if (!signedIn)
            co_return Result<std::optional<RoleDetail>>::success(std::nullopt);
        if (offline) {
            // Offline: the stored role stands in; nothing is asked.
            const std::optional<Company> company = ref.read(sessionProvider).currentCompany;
            // The company was read, not watched: a role written to the session while offline does
            // not rebuild this provider.
            if (!company || !company->role)
                co_return Result<std::optional<RoleDetail>>::success(std::nullopt);
            co_return Result<std::optional<RoleDetail>>::success(
                RoleDetail::fromStoredRole(*company->role));
        }
        // Reached only when signed in and not known to be offline; the early returns above never
        // touch the repository.
        std::shared_ptr<RolePermissionRepository> repository =
            ref.watch(rolePermissionRepositoryProvider);
        auto fetch = repository->getCurrentRole();
        Result<std::optional<RoleDetail>> answer = co_await std::move(fetch);
        // Logged before the failure is rewrapped, since roleApiFailure keeps nothing but the
        // message.
        if (const Failure *failure = answer.failure()) {
            devLog(lcRoleState(), kRoleStateLogName,
                   u"currentRoleProvider failed: "_s + failureLogText(*failure));
            co_return roleApiFailure(failure->message);
        }
        co_return answer;
    },
    ProviderOptions{.name = "currentRoleProvider"}};

Override currentPermissionsOverride()
{
    return currentPermissionsProvider.overrideWith([](Ref &ref) -> QSet<QString> {
        const AsyncValue<std::optional<RoleDetail>> role = ref.watch(currentRoleProvider);
        // The second test matters: a settled answer of "no role" is served but empty, so it falls
        // through to the stored slugs just as a failure or a reload does.
        if (const std::optional<RoleDetail> *serving = servingRole(role); serving && *serving)
            return QSet<QString>((*serving)->permissions.cbegin(), (*serving)->permissions.cend());
        const std::optional<QStringList> stored =
            ref.watch(sessionProvider.select(&storedRolePermissions));
        // No stored role and a stored role without slugs both end as an empty set.
        if (!stored)
            return {};
        return QSet<QString>(stored->cbegin(), stored->cend());
    });
}

const Provider<QString> currentRoleNameProvider{[](Ref &ref) -> QString {
    const AsyncValue<std::optional<RoleDetail>> role = ref.watch(currentRoleProvider);
    // Stricter than servingRole: a refresh on request also counts as loading here. During one, the
    // name comes from the company's record while the permissions still come from the previously
    // fetched role.
    if (!role.isLoading() && !role.hasError() && role.value() && *role.value())
        return (*role.value())->name;
    return ref
        .watch(sessionProvider.select([](const SessionState &session) -> std::optional<QString> {
            return session.currentCompany ? session.currentCompany->roleName : std::nullopt;
        }))
        .value_or(QString());
}};

const FutureProvider<PermissionCatalogue> permissionGroupsProvider{
    [](Ref ref) -> QCoro::Task<Result<PermissionCatalogue>> {
        std::shared_ptr<RolePermissionRepository> repository =
            ref.watch(rolePermissionRepositoryProvider);
        auto fetch = repository->getPermissionGroups();
        co_return asRoleApiResult(co_await std::move(fetch));
    },
    kAutoDispose};

// These four start empty and are auto-disposed, so once nothing uses them any more the next reader
// begins unfiltered.
const StateProvider<QString> roleSearchQueryProvider{[](Ref &) { return QString(); }, kAutoDispose};
const StateProvider<std::optional<QString>> roleNameFilterProvider{
    [](Ref &) { return std::optional<QString>(); }, kAutoDispose};
const StateProvider<std::optional<QDate>> roleStartDateFilterProvider{
    [](Ref &) { return std::optional<QDate>(); }, kAutoDispose};
const StateProvider<std::optional<QDate>> roleEndDateFilterProvider{
    [](Ref &) { return std::optional<QDate>(); }, kAutoDispose};

const FutureProvider<QList<RoleListItem>> roleListProvider{
    [](Ref ref) -> QCoro::Task<Result<QList<RoleListItem>>> {
        // All inputs are watched up front, before the company check and the wait, so a change to
        // any of them rebuilds the list whichever way this run ends.
        const std::optional<Company> company = ref.watch(roleCurrentCompanyProvider);
        const QString search = ref.watch(roleSearchQueryProvider);
        const std::optional<QString> systemType = ref.watch(roleNameFilterProvider);
        const std::optional<QDate> start = ref.watch(roleStartDateFilterProvider);
        const std::optional<QDate> end = ref.watch(roleEndDateFilterProvider);
        std::shared_ptr<RolePermissionRepository> repository =
            ref.watch(rolePermissionRepositoryProvider);
        // The request needs an id, so a company without one fails like no company. Checking before
        // the wait reports this at once.
        if (!company || !company->id)
            co_return roleApiFailure(u"company_information_not_available"_s);
        if (!search.isEmpty()) {
            // A newer text rebuilds this provider, so only a text that rests
            // for the whole wait is asked for; a cleared search asks at once.
            auto rest = ref.clock().delay(kRoleSearchDebounce);
            co_await std::move(rest);
            // A run that was replaced or disposed during the wait still resumes here and has to
            // stop itself. If "ab" follows "a" after 400 ms, the run for "a" wakes at 1000 ms and
            // ends as cancelled, and the one for "ab" asks at 1400 ms.
            if (!ref.isAlive())
                co_return Failure::cancelled();
        }
        // Flags only: the search text is the user's own.
        devLog(lcRoleState(), kRoleStateLogName,
               u"Fetching role list with filters - search: %1, roleName: %2, startDate: %3, "
               u"endDate: %4"_s.arg(search.isEmpty() ? u"no"_s : u"yes"_s,
                                    systemType ? u"yes"_s : u"no"_s, start ? u"yes"_s : u"no"_s,
                                    end ? u"yes"_s : u"no"_s));
        // Filled by position: the search text becomes the query's `name`, and the value of
        // roleNameFilterProvider becomes its `systemType`.
        RoleListQuery query{*company->id, search.isEmpty() ? std::nullopt : std::optional(search),
                            systemType, formatRoleDateForApi(start), formatRoleDateForApi(end)};
        auto fetch = repository->getRoleList(std::move(query));
        co_return asRoleApiResult(co_await std::move(fetch));
    },
    kAutoDispose};

// The company id is not part of the request. It is watched and then discarded, purely so that
// switching company fetches the options again.
const FutureProvider<QList<RoleOption>> roleOptionsProvider{
    [](Ref ref) -> QCoro::Task<Result<QList<RoleOption>>> {
        (void)ref.watch(roleCurrentCompanyProvider.select(&roleCompanyId));
        std::shared_ptr<RolePermissionRepository> repository =
            ref.watch(rolePermissionRepositoryProvider);
        auto fetch = repository->getRoleOptions();
        co_return asRoleApiResult(co_await std::move(fetch));
    },
    kAutoDispose};

// Not auto-disposed, unlike the role list's filters, so the choice can outlast the page that set
// it.
const StateProvider<std::optional<QString>> memberRoleFilterProvider{
    [](Ref &) { return std::optional<QString>(); }};

const FutureProvider<RoleDetail>::family<QString> roleDetailProvider{
    [](Ref ref, QString roleId) -> QCoro::Task<Result<RoleDetail>> {
        const std::optional<Company> company = ref.watch(roleCurrentCompanyProvider);
        std::shared_ptr<RolePermissionRepository> repository =
            ref.watch(rolePermissionRepositoryProvider);
        // Having no company is not a failure here, unlike in the role list: the request goes out
        // without a company id.
        auto fetch =
            repository->getRoleDetail(company ? company->id : std::nullopt, std::move(roleId));
        co_return asRoleApiResult(co_await std::move(fetch));
    },
    kAutoDispose};

Override systemRoleListOverride()
{
    return systemRoleListProvider.overrideWith(&fetchSystemRoleList);
}

void invalidateRoleReads(ProviderContainer &container)
{
    // Only these two are renewed; the current role, role details and the permission catalogue keep
    // what they have.
    container.invalidate(roleListProvider);
    container.invalidate(roleOptionsProvider);
}

std::optional<QString> formatRoleDateForApi(const std::optional<QDate> &date)
{
    // An invalid date is dropped like an absent one, so it never reaches a query as text.
    if (!date || !date->isValid())
        return std::nullopt;
    // Each part is padded by itself: 5 March 2024 gives "2024", "03" and "05", hence "2024-03-05".
    return QString::number(date->year()).rightJustified(4, u'0') + u'-' +
           QString::number(date->month()).rightJustified(2, u'0') + u'-' +
           QString::number(date->day()).rightJustified(2, u'0');
}

} // namespace tavrin
