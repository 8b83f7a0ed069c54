#pragma once

#include "core/state/provider.h"
#include "features/ai_settings/domain/ai_api_service.h"

#include <memory>

namespace tavrin {

/// Set by the composition: the session's AI client on DEFAULT_URL, kept for
/// the container's life.
extern const Provider<std::shared_ptr<AiApiService>> aiApiServiceProvider;

} // namespace tavrin
