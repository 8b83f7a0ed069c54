/*
 * Defines the AI client's provider without a usable default; a container must override it.
 */
#include "features/ai_settings/domain/ai_api_providers.h"

#include "core/state/required_override.h"

namespace tavrin {

const Provider<std::shared_ptr<AiApiService>> aiApiServiceProvider{
    mustBeOverridden<std::shared_ptr<AiApiService>>("aiApiServiceProvider")};

} // namespace tavrin
