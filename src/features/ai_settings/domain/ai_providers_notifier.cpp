/*
 * Runs the provider settings: loads stored configurations over the built-in list, tests and saves
 * keys, and disconnects providers. Each operation publishes a busy state, awaits the client read
 * from the container, and then works from the state as it is after the wait. Loads are numbered so
 * that only the newest publishes, while key tests may overlap, each updating the entries of its
 * own provider. A disconnect edits no list; it has the providers notifier reload before it reports
 * being done.
 */
#include "features/ai_settings/domain/ai_providers_notifier.h"

#include "core/logging/dev_log.h"
#include "features/ai_settings/domain/ai_api_providers.h"
#include "features/ai_settings/domain/ai_settings_providers.h"
#include "features/ai_settings/domain/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kLogName = u"AiProvidersNotifier"_s;

} // namespace

AiProvidersNotifier::AiProvidersNotifier(Ref ref)
    : StateNotifier(AiProvidersState{})
    , m_ref(std::move(ref))
{
    // Started in the body because the load uses the members at once: a QCoro task runs up to its
    // first wait as soon as it is called.
    m_firstLoad = loadConfigs();
}

AiProvidersNotifier::~AiProvidersNotifier() = default;

QCoro::Task<> AiProvidersNotifier::loadConfigs()
{
    const AliveToken alive = m_alive.token();
    // If load 4 is still waiting when load 5 starts, the answer to 4 is dropped below, and load 5
    // is the one that clears isLoading.
    const quint64 generation = ++m_loadGeneration;
    AiProvidersState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    setState(std::move(loading));
    std::shared_ptr<AiApiService> service = m_ref.read(aiApiServiceProvider);
    auto fetch = service->getLlmConfigs();
    Result<QList<AiProvider>> answer = co_await std::move(fetch);
    if (!alive || generation != m_loadGeneration)
        co_return;
    // The state is read afresh because a key test may have changed it during the wait.
    AiProvidersState next = state();
    next.isLoading = false;
    // A failed load leaves providers and hasData as they were, so a list already shown stays.
    if (const Failure *failure = answer.failure()) {
        devLog(lcAiSettings(), kLogName, u"Failed to load LLM configs"_s);
        next.error = failure->message;
    } else {
        next.providers = mergeWithDefaultProviders(*answer.data());
        next.hasData = true;
    }
    setState(std::move(next));
}

QCoro::Task<AiKeySaveOutcome> AiProvidersNotifier::testAndSave(QString provider, QString apiKey)
{
    // The choice between the company's key and the member's own is read once, at the call; a later
    // change does not redirect a test under way.
    const bool individual = m_ref.read(aiKeysAreIndividualProvider);
    return save(std::move(provider), std::move(apiKey), individual);
}

QCoro::Task<AiKeySaveOutcome> AiProvidersNotifier::testAndSaveApiKey(QString provider,
                                                                     QString apiKey)
{
    return save(std::move(provider), std::move(apiKey), false);
}

QCoro::Task<AiKeySaveOutcome> AiProvidersNotifier::testAndSaveIndividualApiKey(QString provider,
                                                                               QString apiKey)
{
    return save(std::move(provider), std::move(apiKey), true);
}

QCoro::Task<AiKeySaveOutcome> AiProvidersNotifier::save(QString provider, QString apiKey,
                                                        bool individual)
{
    const AliveToken alive = m_alive.token();
    AiProvidersState testing = state();
    testing.testingProvider = provider;
    setState(std::move(testing));
    std::shared_ptr<AiApiService> service = m_ref.read(aiApiServiceProvider);
    auto test = individual ? service->testIndividualApiKey(std::move(apiKey), provider)
                           : service->testApiKey(std::move(apiKey), provider);
    // The key has been moved into the call; clearing the parameter makes sure this coroutine does
    // not hold it while waiting.
    apiKey.clear();
    Result<AiProvider> answer = co_await std::move(test);
    // The service may have stored the key although the notifier is gone, so the caller still
    // learns the outcome, but no member is touched.
    if (!alive)
        co_return AiKeySaveOutcome{answer.isSuccess(), answer.error().value_or(QString())};
    AiProvidersState next = state();
    // One marker for all tiles: whichever test ends first clears it.
    next.testingProvider.reset();
    AiKeySaveOutcome outcome;
    if (const Failure *failure = answer.failure()) {
        devLog(lcAiSettings(), kLogName,
               individual ? u"Failed to test individual API key"_s : u"Failed to test API key"_s);
        // The failure goes to the caller alone; the state's error field belongs to loading.
        outcome.message = failure->message;
    } else {
        // Built from the list current now, so overlapping tests keep each other.
        next.providers = withSavedProvider(next.providers, *answer.data());
        // This follows the service's answer, so it is true even when the list has no entry for the
        // provider and stays unchanged.
        outcome.saved = true;
    }
    setState(std::move(next));
    co_return outcome;
}

void AiProvidersNotifier::clearError()
{
    if (!state().error)
        return;
    AiProvidersState next = state();
    next.error.reset();
    setState(std::move(next));
}

AiDisconnectNotifier::AiDisconnectNotifier(Ref ref, bool individual)
    : StateNotifier(AiDisconnectState{})
    , m_ref(std::move(ref))
    , m_individual(individual)
{
}

AiDisconnectNotifier::~AiDisconnectNotifier() = default;

QCoro::Task<bool> AiDisconnectNotifier::disconnect(QString id)
{
    const AliveToken alive = m_alive.token();
    // Replacing the whole state also drops the error of an earlier attempt.
    setState(AiDisconnectState{true, std::nullopt});
    std::shared_ptr<AiApiService> service = m_ref.read(aiApiServiceProvider);
    auto call = m_individual ? service->disconnectIndividualProvider(std::move(id))
                             : service->disconnectProvider(std::move(id));
    const Result<bool> answer = co_await std::move(call);
    if (!alive)
        co_return answer.isSuccess();
    if (const Failure *failure = answer.failure()) {
        devLog(lcAiSettings(), u"AiDisconnectNotifier"_s, u"disconnect failed"_s);
        setState(AiDisconnectState{false, failure->message});
        co_return false;
    }
    // Awaiting the reload keeps isLoading set until the list has been asked for again. The result
    // is true even if that reload fails, since the disconnect itself succeeded; the failure then
    // shows in the providers' own state.
    auto reload = m_ref.read(aiProvidersProvider.notifier()).loadConfigs();
    co_await std::move(reload);
    // The reload was a second wait, so the token has to be tested again.
    if (alive)
        setState(AiDisconnectState{false, std::nullopt});
    co_return true;
}

void AiDisconnectNotifier::clearError()
{
    // isLoading is carried over, so dismissing a message does not end the busy state of a running
    // disconnect.
    if (state().error)
        setState(AiDisconnectState{state().isLoading, std::nullopt});
}

} // namespace tavrin
