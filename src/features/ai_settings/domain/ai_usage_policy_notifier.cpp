/*
 * Holds the policy page's edit and saves it through the company's update. The state pairs the
 * chosen mode with the one last known to be stored, and a save starts only while they differ and
 * none is running. confirmUpdate marks loading, awaits the repository, puts the saved mode into
 * the session's company, then drops the provider list and raises the revision. Success is
 * announced last, when the mode and its baseline are equal again.
 */
#include "features/ai_settings/domain/ai_usage_policy_notifier.h"

#include "core/logging/dev_log.h"
#include "features/ai_settings/domain/ai_settings_providers.h"
#include "features/ai_settings/domain/logging.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/current_company_notifier.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Every change but a transient one ends the pending message.
AiUsagePolicyState policyState(QString mode, QString baseline, bool loading = false,
                               std::optional<QString> errorKey = std::nullopt,
                               bool justSucceeded = false)
{
    return AiUsagePolicyState{std::move(mode), std::move(baseline), loading, std::move(errorKey),
                              justSucceeded};
}

} // namespace

// Both modes start from the same read, so a new page has no changes. The base class is built
// before m_ref, so ref is still whole when read here and is moved from afterwards.
AiUsagePolicyNotifier::AiUsagePolicyNotifier(Ref ref)
    : StateNotifier(
          policyState(ref.read(aiLlmConfigModeProvider), ref.read(aiLlmConfigModeProvider)))
    , m_ref(std::move(ref))
{
}

AiUsagePolicyNotifier::~AiUsagePolicyNotifier() = default;

void AiUsagePolicyNotifier::selectMode(const QString &mode)
{
    if (state().isLoading || mode == state().mode)
        return;
    setState(policyState(mode, state().baselineMode));
}

void AiUsagePolicyNotifier::clearTransientFlags()
{
    // Loading is carried over: dropping it during a save would let a second one start.
    setState(policyState(state().mode, state().baselineMode, state().isLoading));
}

QCoro::Task<> AiUsagePolicyNotifier::confirmUpdate()
{
    if (state().isLoading || !state().hasChanges())
        co_return;
    const AliveToken alive = m_alive.token();
    const std::optional<Company> company = m_ref.read(sessionProvider).currentCompany;
    if (!company || company->id.value_or(QString()).isEmpty()) {
        setState(
            policyState(state().mode, state().baselineMode, false, u"no_active_company_found"_s));
        co_return;
    }
    const QString requested = state().mode;
    setState(policyState(requested, state().baselineMode, true));
    std::shared_ptr<CompanyRepository> repository = m_ref.read(companyRepositoryProvider);
    CompanyUpdateFields fields;
    fields.llmConfigMode = requested;
    auto update = repository->updateCompany(*company->id, std::move(fields));
    // The page may close during the wait and take this notifier with it; the token lives on in the
    // coroutine's frame, so no member is touched before it is checked.
    const Result<Company> answer = co_await std::move(update);
    if (!alive)
        co_return;
    if (const Failure *failure = answer.failure()) {
        const QString error = failure->message.isEmpty() ? u"unexpected_error"_s : failure->message;
        devLog(lcAiSettings(), u"AiUsagePolicyNotifier"_s,
               u"updateCompany (llmConfigMode) failed"_s);
        // The chosen mode stays, so it still differs from the baseline and the save can be tried
        // again.
        setState(policyState(state().mode, state().baselineMode, false, error));
        co_return;
    }
    // Only the mode changes: the rest of the company stays as held here.
    const QString saved = answer.data()->llmConfigMode.value_or(requested);
    CompanyChanges changes;
    changes.llmConfigMode = saved;
    m_ref.read(currentCompanyNotifierProvider)->updateCurrentCompany(company->copyWith(changes));
    // The session's listeners ran in that call; one may have closed the page.
    if (!alive)
        co_return;
    m_ref.invalidate(aiProvidersProvider);
    m_ref.read(aiUsagePolicyRevisionProvider.notifier()).update([](int n) { return n + 1; });
    setState(policyState(saved, saved, false, std::nullopt, true));
}

const NotifierProvider<AiUsagePolicyNotifier> aiUsagePolicyProvider{
    [](Ref &ref) { return std::make_unique<AiUsagePolicyNotifier>(ref); },
    {.autoDispose = true, .name = "aiUsagePolicyProvider"}};

const StateProvider<int> aiUsagePolicyRevisionProvider{[](Ref &) { return 0; }};

} // namespace tavrin
