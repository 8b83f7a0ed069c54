/*
 * Gives the interface's virtual destructor its one out-of-line definition.
 */
#include "features/ai_settings/domain/ai_api_service.h"

namespace tavrin {

AiApiService::~AiApiService() = default;

} // namespace tavrin
