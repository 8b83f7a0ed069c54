/*
 * Provides the company list and keeps it usable while the service cannot be reached. The list
 * provider fetches for the session's token, stores a changed answer in the session and, when a
 * fetch fails, serves the stored companies and raises a stale counter. The recovery provider
 * listens to that counter and invalidates the list after a backoff delay, or as soon as the
 * internet is back. A successful fetch sets the counter to 0, which ends the recovery.
 */
#include "features/company/domain/company_providers.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/network/liveness_providers.h"
#include "core/network/retry_policy.h"
#include "core/state/provider_container.h"
#include "core/state/required_override.h"
#include "core/time/clock.h"
#include "core/time/random_source.h"
#include "features/company/domain/logging.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Counts retries, not the fetch that failed first: the failures raising the counter to 1, 2, 3 and
// 4 each schedule a retry, and the one raising it to 5 schedules none.
constexpr int kCompanyListRecoveryAttempts = 4;

std::optional<QString> sessionToken(const SessionState &session)
{
    return session.token;
}

bool hasToken(const std::optional<QString> &token)
{
    return token && !token->isEmpty();
}

} // namespace

namespace company_list_detail {

// What the recovery keeps between reactions: the retries scheduled since the
// last reset and the one pending refetch. Named, not anonymous: lambdas of a
// global provider capture it.
struct CompanyListRecovery {
    int attempts = 0;
    TimerHandle pending;
};

} // namespace company_list_detail

CompanyRepository::~CompanyRepository() = default;

size_t qHash(const CompanyFilterParams &params, size_t seed)
{
    // Hashing the search's presence separates an absent search from an empty one. An absent and an
    // empty date share a hash, which is allowed, as a hash need not tell unequal keys apart.
    return qHashMulti(seed, params.search.value_or(QString()), params.search.has_value(),
                      params.startDate.value_or(QString()), params.endDate.value_or(QString()));
}

bool isOwnerRole(const std::optional<Company> &company)
{
    if (!company || !company->role)
        return false;
    const Role &role = *company->role;
    // Either field is enough: an unset systemType with the slug "owner" gives true.
    return role.systemType == std::optional<QString>(u"owner"_s) ||
           role.slug == std::optional<QString>(u"owner"_s);
}

bool sameCompanies(const QList<Company> &a, const QList<Company> &b)
{
    if (a.size() != b.size())
        return false;
    // Compares what companiesToJson() writes, in order, so the same two companies swapped count as
    // a change.
    return QJsonDocument(companiesToJson(a)).toJson(QJsonDocument::Compact) ==
           QJsonDocument(companiesToJson(b)).toJson(QJsonDocument::Compact);
}

const Provider<std::shared_ptr<CompanyRepository>> companyRepositoryProvider{
    mustBeOverridden<std::shared_ptr<CompanyRepository>>("companyRepositoryProvider"),
    {.name = "companyRepositoryProvider"}};

const Provider<RandomSource *> companyListRandomProvider{[](Ref &) { return &systemRandom(); }};

const FutureProvider<QList<Company>> companyListProvider{
    [](Ref ref) -> QCoro::Task<Result<QList<Company>>> {
        // Selecting the token keeps the updateCompanies() call below from rebuilding this
        // provider, as watching the whole session would. Without a token the list is empty and
        // nothing is requested.
        if (!hasToken(ref.watch(sessionProvider.select(&sessionToken))))
            co_return Result<QList<Company>>::success({});
        const AliveToken alive = ref.aliveToken();
        std::shared_ptr<CompanyRepository> repository = ref.watch(companyRepositoryProvider);
        auto fetching = repository->getCompanies({});
        Result<QList<Company>> answer = co_await std::move(fetching);
        // Disposed or rebuilt meanwhile: a newer fetch owns the list.
        if (!alive)
            co_return Result<QList<Company>>::success({});
        ProviderContainer &container = ref.container();
        // Read after the wait, so the fallback and the comparison use the companies stored now,
        // not those from the start of the fetch.
        const QList<Company> stored = container.read(sessionProvider).companies;
        if (const Failure *failure = answer.failure()) {
            // With nothing stored there is nothing to fall back on: the failure goes out and the
            // counter stays as it was, so this failure schedules no retry.
            if (stored.isEmpty())
                co_return Failure{failure->message, failure->exception};
            auto &stale = container.read(companyListStaleGenProvider.notifier());
            stale.setState(stale.state() + 1);
            devLog(lcCompanyList(), u"CompanyList",
                   u"serving "_s + QString::number(stored.size()) + u" persisted companies — "_s +
                       failureLogText(*failure));
            co_return Result<QList<Company>>::success(stored);
        }
        QList<Company> companies = answer.takeData();
        if (!sameCompanies(stored, companies))
            container.read(sessionProvider.notifier()).updateCompanies(companies);
        container.read(companyListStaleGenProvider.notifier()).setState(0);
        co_return Result<QList<Company>>::success(std::move(companies));
    },
    {.autoDispose = true, .name = "companyListProvider"}};

const Provider<std::monostate> companyListRecoveryProvider{
    [](Ref &ref) {
        auto recovery = std::make_shared<company_list_detail::CompanyListRecovery>();
        // The timer's action uses a bare container pointer, so a pending one is cancelled when the
        // provider is disposed.
        ref.onDispose([recovery] { recovery->pending.cancel(); });
        ProviderContainer *container = &ref.container();
        Clock *clock = &ref.clock();
        RandomSource *random = ref.read(companyListRandomProvider);
        ref.listen(companyListStaleGenProvider, [recovery, container, clock, random](int gen) {
            if (gen == 0) {
                recovery->attempts = 0;
                recovery->pending.cancel();
                return;
            }
            if (recovery->attempts >= kCompanyListRecoveryAttempts)
                return;
            // The delay is computed before the count goes up, so the first retry uses attempt 0.
            const auto delay = transientRetryBackoff(recovery->attempts, *random);
            ++recovery->attempts;
            recovery->pending = clock->startTimer(
                delay, [container] { container->invalidate(companyListProvider); });
        });
        ref.listen(checkHasInternetProvider,
                   [recovery, container](const std::optional<bool> &online) {
                       // An unknown or false state is ignored, and so is a list that is not stale.
                       // Otherwise the retries start afresh, which revives the recovery even after
                       // all four were used.
                       if (online != std::optional<bool>(true) ||
                           container->read(companyListStaleGenProvider) == 0)
                           return;
                       recovery->attempts = 0;
                       recovery->pending.cancel();
                       devLog(lcCompanyList(), u"CompanyListRecovery",
                              u"internet restored — refetching company list"_s);
                       container->invalidate(companyListProvider);
                   });
        return std::monostate{};
    },
    {.name = "companyListRecoveryProvider"}};

const FutureProvider<QList<Company>>::family<CompanyFilterParams> filteredCompanyListProvider{
    [](Ref ref, CompanyFilterParams params) -> QCoro::Task<Result<QList<Company>>> {
        // A filtered answer is not stored in the session, and a failure is passed on without
        // falling back to the stored companies or raising the stale counter.
        if (!hasToken(ref.watch(sessionProvider.select(&sessionToken))))
            co_return Result<QList<Company>>::success({});
        std::shared_ptr<CompanyRepository> repository = ref.watch(companyRepositoryProvider);
        auto fetching = repository->getCompanies(std::move(params));
        co_return co_await std::move(fetching);
    },
    {.autoDispose = true, .name = "filteredCompanyListProvider"}};

} // namespace tavrin
