#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "features/ai_settings/domain/voice_provider.h"
#include "features/ai_settings/domain/voice_providers_notifier.h"

#include <memory>

namespace tavrin {

/// Set by the composition: the session's voice client on DEFAULT_URL.
extern const Provider<std::shared_ptr<VoiceAiService>> voiceAiServiceProvider;
/// The company's voice providers; loads when first read, lives with the container.
extern const NotifierProvider<VoiceProvidersNotifier> voiceProvidersProvider;
/// One voice disconnect per sheet.
extern const NotifierProvider<VoiceDisconnectNotifier> voiceDisconnectProvider;

} // namespace tavrin
