/*
 * Holds the company's voice provider list and runs the operations on it: loading, testing and
 * saving a key, and disconnecting. Each operation publishes a busy state, awaits the service and
 * then writes into the state current at that time, unless its notifier has been destroyed
 * meanwhile. A disconnect does not edit the list itself but asks the list notifier to load again.
 */
#include "features/ai_settings/domain/voice_providers_notifier.h"

#include "core/logging/dev_log.h"
#include "features/ai_settings/domain/logging.h"
#include "features/ai_settings/domain/voice_providers.h"

using namespace Qt::StringLiterals;

namespace tavrin {

VoiceProvidersNotifier::VoiceProvidersNotifier(Ref ref)
    : StateNotifier(VoiceProvidersState{})
    , m_ref(std::move(ref))
{
    // Started in the body because loadConfigs() uses m_alive, which is declared after m_firstLoad
    // and so is not yet built when m_firstLoad is initialised.
    m_firstLoad = loadConfigs();
}

VoiceProvidersNotifier::~VoiceProvidersNotifier() = default;

QCoro::Task<> VoiceProvidersNotifier::loadConfigs()
{
    const AliveToken alive = m_alive.token();
    // With two loads under way, the first holds 1 and the second 2; the first answer then finds 1
    // != 2 and is dropped, leaving isLoading for the second to clear.
    const quint64 generation = ++m_loadGeneration;
    VoiceProvidersState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    setState(std::move(loading));
    std::shared_ptr<VoiceAiService> service = m_ref.read(voiceAiServiceProvider);
    auto fetch = service->getVoiceConfigs();
    Result<QList<VoiceProvider>> answer = co_await std::move(fetch);
    // The token is tested first, since m_loadGeneration must not be read once the notifier is
    // gone.
    if (!alive || generation != m_loadGeneration)
        co_return;
    VoiceProvidersState next = state();
    next.isLoading = false;
    if (const Failure *failure = answer.failure()) {
        devLog(lcAiSettings(), u"VoiceProvidersNotifier"_s, u"Failed to load voice configs"_s);
        next.error = failure->message;
    } else {
        // What the service lists is all there is: a provider it stopped
        // offering goes, the built-in voice shows only as it reports it.
        next.providers = std::move(*answer.data());
        next.hasData = true;
    }
    setState(std::move(next));
}

QCoro::Task<AiKeySaveOutcome> VoiceProvidersNotifier::testAndSaveApiKey(QString provider,
                                                                        QString apiKey)
{
    const AliveToken alive = m_alive.token();
    VoiceProvidersState testing = state();
    testing.testingProvider = provider;
    setState(std::move(testing));
    std::shared_ptr<VoiceAiService> service = m_ref.read(voiceAiServiceProvider);
    auto test = service->testAndSaveApiKey(std::move(apiKey), provider);
    Result<VoiceProvider> answer = co_await std::move(test);
    if (!alive)
        co_return AiKeySaveOutcome{answer.isSuccess(), answer.error().value_or(QString())};
    VoiceProvidersState next = state();
    next.testingProvider.reset();
    AiKeySaveOutcome outcome;
    if (const Failure *failure = answer.failure()) {
        devLog(lcAiSettings(), u"VoiceProvidersNotifier"_s, u"Failed to test voice API key"_s);
        outcome.message = failure->message;
    } else {
        bool replaced = false;
        for (VoiceProvider &entry : next.providers) {
            if (entry.provider != provider)
                continue;
            // The saved record replaces the entry but keeps the name and icon already shown; a
            // provider not yet listed is appended just as the service returned it.
            VoiceProvider saved = *answer.data();
            saved.name = entry.name;
            saved.icon = entry.icon;
            entry = std::move(saved);
            replaced = true;
        }
        if (!replaced)
            next.providers.append(*answer.data());
        outcome.saved = true;
    }
    setState(std::move(next));
    co_return outcome;
}

void VoiceProvidersNotifier::clearError()
{
    if (!state().error)
        return;
    VoiceProvidersState next = state();
    next.error.reset();
    setState(std::move(next));
}

VoiceDisconnectNotifier::VoiceDisconnectNotifier(Ref ref)
    : StateNotifier(AiDisconnectState{})
    , m_ref(std::move(ref))
{
}

VoiceDisconnectNotifier::~VoiceDisconnectNotifier() = default;

QCoro::Task<bool> VoiceDisconnectNotifier::disconnect(QString id)
{
    const AliveToken alive = m_alive.token();
    setState(AiDisconnectState{true, std::nullopt});
    std::shared_ptr<VoiceAiService> service = m_ref.read(voiceAiServiceProvider);
    auto call = service->disconnectProvider(std::move(id));
    const Result<bool> answer = co_await std::move(call);
    if (!alive)
        co_return answer.isSuccess();
    if (const Failure *failure = answer.failure()) {
        devLog(lcAiSettings(), u"VoiceDisconnectNotifier"_s, u"disconnect failed"_s);
        setState(AiDisconnectState{false, failure->message});
        co_return false;
    }
    // isLoading stays true during the reload. A reload that fails is reported in the list's own
    // state, and the disconnect still returns true.
    auto reload = m_ref.read(voiceProvidersProvider.notifier()).loadConfigs();
    co_await std::move(reload);
    if (alive)
        setState(AiDisconnectState{false, std::nullopt});
    co_return true;
}

void VoiceDisconnectNotifier::clearError()
{
    // Carries isLoading over, so clearing a message during a running disconnect does not end its
    // busy state.
    if (state().error)
        setState(AiDisconnectState{state().isLoading, std::nullopt});
}

} // namespace tavrin
