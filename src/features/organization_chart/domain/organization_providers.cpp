/*
 * Defines the providers that hand out the repository, the department list and values derived from
 * it. The emptiness, children and descendant providers watch the notifier's state and compute from
 * its list, so they hold no copy to keep in step. The active departments take another path: they
 * are requested from the repository directly.
 */
#include "features/organization_chart/domain/organization_providers.h"

#include "core/logging/dev_log.h"
#include "core/state/required_override.h"
#include "features/organization_chart/domain/logging.h"
#include "features/organization_chart/domain/organization_tree.h"

using namespace Qt::StringLiterals;

namespace tavrin {

const Provider<std::shared_ptr<OrganizationRepository>> organizationRepositoryProvider{
    mustBeOverridden<std::shared_ptr<OrganizationRepository>>("organizationRepositoryProvider")};

const NotifierProvider<OrganizationNotifier> organizationProvider{
    [](Ref &ref) { return std::make_unique<OrganizationNotifier>(ref); }};

const StateProvider<std::optional<QString>> selectedDepartmentIdProvider{
    [](Ref &) { return std::optional<QString>(); }};

const Provider<bool> isOrganizationEmptyProvider{[](Ref &ref) {
    const OrganizationState &state = ref.watch(organizationProvider);
    // Both tests are needed, because the list is also empty before the first load finishes and
    // after it fails.
    return state.load == OrganizationLoad::loaded && state.departments.isEmpty();
}};

const Provider<QList<Department>>::family<QString> childrenOfProvider{
    [](Ref &ref, const QString &id) {
        return organization_tree::childrenOf(ref.watch(organizationProvider).departments, id);
    }};

const Provider<int>::family<QString> descendantCountProvider{[](Ref &ref, const QString &id) {
    return organization_tree::descendantCount(ref.watch(organizationProvider).departments, id);
}};

const FutureProvider<QList<Department>> activeDepartmentsProvider{
    [](Ref ref) -> QCoro::Task<Result<QList<Department>>> {
        std::shared_ptr<OrganizationRepository> repository =
            ref.read(organizationRepositoryProvider);
        auto fetch = repository->getActiveDepartments();
        // The result is passed on as it is, so a failure reaches the watcher unchanged.
        co_return co_await std::move(fetch);
    },
    kAutoDispose};

} // namespace tavrin
