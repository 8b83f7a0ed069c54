/*
 * Carries out role creation and role update against the repository and publishes their progress as
 * RoleManagementState. Each notifier refuses a second write while one is loading, sets the loading
 * state, awaits the repository and then stores either an error or a success message. After a
 * success the cached catalogue and role reads are invalidated so that they load again.
 * createRoleFromForm() first checks company, catalogue and selection, and reports a refusal
 * through the state because it returns no value.
 */
#include "features/roles/presentation/role_management_notifier.h"

#include "core/state/provider_container.h"
#include "features/roles/domain/role_providers.h"
#include "features/roles/presentation/role_form_notifier.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The catalogue as loaded now; none while it has not loaded (never fetched here).
std::optional<PermissionCatalogue> loadedCatalogue(ProviderContainer &container)
{
    if (!container.exists(permissionGroupsProvider))
        return std::nullopt;
    const AsyncValue<PermissionCatalogue> &groups = container.read(permissionGroupsProvider);
    // Only the value is tested, so a catalogue still held during a reload counts as loaded.
    if (!groups.value())
        return std::nullopt;
    return *groups.value();
}

// This helper and the two below start from a default state, so messages of an earlier attempt are
// dropped.
RoleManagementState roleWriteLoading()
{
    RoleManagementState state;
    state.isLoading = true;
    return state;
}

RoleManagementState roleWriteRefused(QString error)
{
    RoleManagementState state;
    state.error = std::move(error);
    return state;
}

RoleManagementState roleWriteNeedsCompany()
{
    RoleManagementState state;
    state.needsCompany = true;
    return state;
}

} // namespace

const NotifierProvider<EnhancedRoleCreationNotifier> enhancedRoleCreationProvider{
    [](Ref &ref) { return std::make_unique<EnhancedRoleCreationNotifier>(ref); }};
const NotifierProvider<RoleUpdateNotifier> roleUpdateProvider{
    [](Ref &ref) { return std::make_unique<RoleUpdateNotifier>(ref); }};

EnhancedRoleCreationNotifier::EnhancedRoleCreationNotifier(Ref ref)
    : StateNotifier<RoleManagementState>(RoleManagementState{})
    , m_ref(std::move(ref))
{
}

// The selection, name and key are taken by value: the coroutine can suspend after its caller has
// returned, and references to the caller's locals would dangle.
QCoro::Task<> EnhancedRoleCreationNotifier::createRoleFromForm(QHash<QString, bool> selection,
                                                               QString name,
                                                               std::optional<QString> systemTypeKey)
{
    if (state().isLoading)
        co_return;
    // Set before the checks. Each refusal below replaces the whole state, which also ends the
    // loading; returning without that would block later calls at the test above.
    setState(roleWriteLoading());
    ProviderContainer &container = m_ref.container();
    const std::optional<Company> company = container.read(roleCurrentCompanyProvider);
    if (!company || !company->id) {
        setState(roleWriteNeedsCompany());
        co_return;
    }
    const std::optional<PermissionCatalogue> catalogue = loadedCatalogue(container);
    if (!catalogue) {
        setState(roleWriteRefused(u"Permission groups not loaded"_s));
        co_return;
    }
    QStringList slugs = RoleFormNotifier::selectedSlugs(selection, *catalogue);
    if (slugs.isEmpty()) {
        setState(roleWriteRefused(u"Please select at least one permission"_s));
        co_return;
    }
    // Goes to store() directly, because storeRole() would find isLoading already true and return
    // false.
    auto write = store(RoleStoreRequest{*company->id, std::move(name), std::move(systemTypeKey),
                                        std::move(slugs)});
    (void)co_await std::move(write);
}

QCoro::Task<bool> EnhancedRoleCreationNotifier::storeRole(QString companyId, QString name,
                                                          QStringList slugs,
                                                          std::optional<QString> systemTypeKey)
{
    if (state().isLoading)
        co_return false;
    auto write = store(RoleStoreRequest{std::move(companyId), std::move(name),
                                        std::move(systemTypeKey), std::move(slugs)});
    co_return co_await std::move(write);
}

// Does not test isLoading itself; its two callers do so before they get here.
QCoro::Task<bool> EnhancedRoleCreationNotifier::store(RoleStoreRequest request)
{
    // Taken before the await. If the notifier is destroyed meanwhile, the state and m_ref are gone
    // too, so the coroutine must leave without touching them.
    const AliveToken notifierAlive = m_alive.token();
    RoleManagementState loading = state();
    loading.isLoading = true;
    setState(loading);
    std::shared_ptr<RolePermissionRepository> repository =
        m_ref.read(rolePermissionRepositoryProvider);
    auto write = repository->storeRole(std::move(request));
    const Result<RolePermissionResponse> answer = co_await std::move(write);
    if (!notifierAlive)
        co_return false;
    // Read again after the await, so that the outcome is added to the current state and not to the
    // copy made before the request.
    RoleManagementState next = state();
    next.isLoading = false;
    if (const Failure *failure = answer.failure()) {
        next.error = failure->message;
        setState(next);
        co_return false;
    }
    next.successMessage = answer.data()->message;
    setState(next);
    ProviderContainer &container = m_ref.container();
    container.invalidate(permissionGroupsProvider);
    invalidateRoleReads(container);
    co_return true;
}

void EnhancedRoleCreationNotifier::clearMessages()
{
    // Resets the whole state, including needsCompany and isLoading, not just the two messages.
    setState(RoleManagementState{});
}

RoleUpdateNotifier::RoleUpdateNotifier(Ref ref)
    : StateNotifier<RoleManagementState>(RoleManagementState{})
    , m_ref(std::move(ref))
{
}

QCoro::Task<bool> RoleUpdateNotifier::updateRole(QString companyId, QString name, QStringList slugs,
                                                 QString roleId,
                                                 std::optional<QString> systemTypeKey)
{
    // A call during a running write returns false without touching the state, so the first write
    // still reports its own outcome.
    if (state().isLoading)
        co_return false;
    const AliveToken notifierAlive = m_alive.token();
    RoleManagementState loading = state();
    loading.isLoading = true;
    setState(loading);
    std::shared_ptr<RolePermissionRepository> repository =
        m_ref.read(rolePermissionRepositoryProvider);
    auto write = repository->updateRole(
        std::move(roleId), RoleUpdateRequest{std::move(name), std::move(companyId),
                                             std::move(slugs), std::move(systemTypeKey)});
    const Result<RolePermissionResponse> answer = co_await std::move(write);
    if (!notifierAlive)
        co_return false;
    RoleManagementState next = state();
    next.isLoading = false;
    if (const Failure *failure = answer.failure()) {
        next.error = failure->message;
        setState(next);
        co_return false;
    }
    next.successMessage = answer.data()->message;
    setState(next);
    ProviderContainer &container = m_ref.container();
    container.invalidate(permissionGroupsProvider);
    invalidateRoleReads(container);
    // An update also makes loaded role details stale, which a creation does not, so this step has
    // no counterpart in store().
    container.invalidate(roleDetailProvider);
    co_return true;
}

} // namespace tavrin
