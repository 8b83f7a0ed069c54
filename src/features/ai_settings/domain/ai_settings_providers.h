#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/ai_settings/domain/ai_providers_notifier.h"

#include <QString>

#include <optional>

namespace tavrin {

/// The current company's AI usage policy: "company" or "individual"; a
/// company without one (or no company) counts as "company".
extern const Provider<QString> aiLlmConfigModeProvider;
/// True in "individual" mode: keys are each member's own.
extern const Provider<bool> aiKeysAreIndividualProvider;

/// The session's provider list; loads when first read, lives with the container.
extern const NotifierProvider<AiProvidersNotifier> aiProvidersProvider;
/// The provider tile expanded in the connection sheet; kept after it closes.
extern const StateProvider<std::optional<QString>> expandedProviderIdProvider;
/// A disconnect, by whether it removes the member's own key; one per sheet.
extern const NotifierProvider<AiDisconnectNotifier>::family<bool> aiDisconnectProvider;

} // namespace tavrin
