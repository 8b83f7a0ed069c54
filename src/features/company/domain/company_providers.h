#pragma once

#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/auth/domain/company.h"
#include "features/auth/domain/session_providers.h"
#include "features/company/domain/company_repository.h"

#include <QList>

#include <memory>
#include <optional>
#include <variant>

namespace tavrin {

class RandomSource;

/// The service's company requests; the session container sets it to the
/// service-backed repository (features/company/data).
extern const Provider<std::shared_ptr<CompanyRepository>> companyRepositoryProvider;

/// The company the user works in now: the session's, the one holder. Its
/// dependents hear of it only when the id changes (companies compare by id).
inline const Provider<std::optional<Company>> currentCompanyProvider{
    [](Ref &ref) { return ref.watch(sessionProvider).currentCompany; }};

/// True when the current company's role has the system type or the slug
/// "owner" (exact comparison).
[[nodiscard]] bool isOwnerRole(const std::optional<Company> &company);
inline const Provider<bool> isCurrentCompanyOwnerProvider{
    [](Ref &ref) { return isOwnerRole(ref.watch(sessionProvider).currentCompany); }};

/// How many fetches of the full list in a row had to serve the stored list;
/// 0 while the list comes from the service.
inline const StateProvider<int> companyListStaleGenProvider{[](Ref &) { return 0; }};

/// The jitter of the list's recovery delays (tests may set their own).
extern const Provider<RandomSource *> companyListRandomProvider;

/// Every company of the user. A success that differs from the session's list
/// replaces it there; a failure serves the stored list (counting it stale)
/// or, with none stored, fails with the failure's text. Empty without a token.
extern const FutureProvider<QList<Company>> companyListProvider;

/// Refetches the full list while it is stale: after 0.25–0.5 s, 0.5–1 s,
/// 1–2 s and 2–4 s, then waits for the next success; at once when the
/// connection comes back. Watched by the main layout.
extern const Provider<std::monostate> companyListRecoveryProvider;

/// The companies matching the filters; fails with the failure's text, with
/// no fallback. Empty without a token.
extern const FutureProvider<QList<Company>>::family<CompanyFilterParams>
    filteredCompanyListProvider;

/// Whether two lists are the same in every field and in order.
[[nodiscard]] bool sameCompanies(const QList<Company> &a, const QList<Company> &b);

} // namespace tavrin
