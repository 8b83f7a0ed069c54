/*
 * Wires the AI settings state into the container: the policy mode comes from the session's
 * company, the individual flag follows from that mode, and the notifiers behind the other
 * providers are built with the Ref they are given.
 */
#include "features/ai_settings/domain/ai_settings_providers.h"

#include "features/auth/domain/session_providers.h"

using namespace Qt::StringLiterals;

namespace tavrin {

const Provider<QString> aiLlmConfigModeProvider{[](Ref &ref) {
    // The session's state, not the current company's provider: that one
    // speaks only when the company's id changes.
    const std::optional<Company> &company = ref.watch(sessionProvider).currentCompany;
    // An exact match is needed: a missing, empty or unknown mode ends as "company", so readers
    // meet just two values.
    if (company && company->llmConfigMode == u"individual"_s)
        return u"individual"_s;
    return u"company"_s;
}};

const Provider<bool> aiKeysAreIndividualProvider{
    [](Ref &ref) { return ref.watch(aiLlmConfigModeProvider) == u"individual"_s; }};

const NotifierProvider<AiProvidersNotifier> aiProvidersProvider{
    [](Ref &ref) { return std::make_unique<AiProvidersNotifier>(ref); },
    {.name = "aiProvidersProvider"}};

const StateProvider<std::optional<QString>> expandedProviderIdProvider{
    [](Ref &) { return std::optional<QString>(); }};

const NotifierProvider<AiDisconnectNotifier>::family<bool> aiDisconnectProvider{
    [](Ref &ref, const bool &individual) {
        return std::make_unique<AiDisconnectNotifier>(ref, individual);
    },
    {.autoDispose = true, .name = "aiDisconnectProvider"}};

} // namespace tavrin
