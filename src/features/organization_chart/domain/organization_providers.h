#pragma once

#include "core/state/future_provider.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/organization_chart/domain/department.h"
#include "features/organization_chart/domain/organization_notifier.h"
#include "features/organization_chart/domain/organization_repository.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

/// Set by the composition: the service-backed repository on DEFAULT_URL.
extern const Provider<std::shared_ptr<OrganizationRepository>> organizationRepositoryProvider;

/// The department list of the session; loads once when first read.
extern const NotifierProvider<OrganizationNotifier> organizationProvider;
/// The department selected on the chart, none at first.
extern const StateProvider<std::optional<QString>> selectedDepartmentIdProvider;
/// True once the list has loaded and holds no department (never while it
/// loads or after a failed load).
extern const Provider<bool> isOrganizationEmptyProvider;
/// The departments directly under a department, in the service's order.
extern const Provider<QList<Department>>::family<QString> childrenOfProvider;
/// How many departments lie below a department, on all levels.
extern const Provider<int>::family<QString> descendantCountProvider;

/// The active departments, for other features' pickers: one request per
/// life, disposed when unwatched; fails with the failure's text.
extern const FutureProvider<QList<Department>> activeDepartmentsProvider;

} // namespace tavrin
