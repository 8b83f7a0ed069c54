/*
 * Defines how the voice notifiers are created. Both reach the service through their Ref, and the
 * list notifier does so while being constructed, so the service override must be in place before
 * its first read.
 */
#include "features/ai_settings/domain/voice_providers.h"

#include "core/state/required_override.h"

namespace tavrin {

const Provider<std::shared_ptr<VoiceAiService>> voiceAiServiceProvider{
    mustBeOverridden<std::shared_ptr<VoiceAiService>>("voiceAiServiceProvider")};

const NotifierProvider<VoiceProvidersNotifier> voiceProvidersProvider{
    [](Ref &ref) { return std::make_unique<VoiceProvidersNotifier>(ref); },
    {.name = "voiceProvidersProvider"}};

const NotifierProvider<VoiceDisconnectNotifier> voiceDisconnectProvider{
    [](Ref &ref) { return std::make_unique<VoiceDisconnectNotifier>(ref); },
    {.autoDispose = true, .name = "voiceDisconnectProvider"}};

} // namespace tavrin
